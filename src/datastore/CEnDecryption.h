#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decodes the encoded tables of the data folder into plain files beside them and removes the
// plain files again. It owns only the list of the paths it has written.
class CEnDecryption {
public:
    CEnDecryption() = default;
    ~CEnDecryption(); // deletes the decoded files once more
    CEnDecryption(const CEnDecryption &) = delete;
    CEnDecryption &operator=(const CEnDecryption &) = delete;

    // Decodes the nine tables, in the fixed order of their codes.
    void DecodeAll();
    // Decodes one encoded file into "D" + its name without the first character, beside it or,
    // while one is set, in the decoded-table folder. A decoded file that cannot be created or
    // written whole (a full disk, the file-size limit) is removed again and is an AppError
    // naming it and the system's reason; the files decoded before it stay in the list.
    void DecodeFile(const QString &path);
    // Deletes every decoded file of the list; failures pass silently and the list stays.
    void DeleteDecodedFiles();

    const QStringList &DecodedFiles() const { return decoded_; }

    // The keystream of the data format, applied in place to the low byte of each 16-bit
    // little-endian word. It is its own inverse: encoding and decoding are the same step. A
    // lone last byte is dropped.
    static QByteArray ApplyKeystream(const QByteArray &bytes);

    // The encoded codes in decoding order.
    static const QStringList &EncodedCodes();

private:
    QStringList decoded_;
};
