#pragma once

#include <QString>

// The version labels from chk_verup/version.ini in the program's data folder, section "version":
// "name" ends in the data version YYYYMM, "ver" is the program version. A missing file or key
// reads as empty text.
class CWemrixVersionIniManager {
public:
    CWemrixVersionIniManager();
    explicit CWemrixVersionIniManager(const QString &path);

    QString JapaneseVersionLabel() const; // e.g. 2018年04月版
    QString EnglishVersionLabel() const;  // "Ver." + ver + " Pro"
    QString VersionNotice() const;        // 本ツールは…です。

private:
    QString name_;
    QString ver_;
    QString dataVersion_; // the last six characters of name
};
