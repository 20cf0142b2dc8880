#pragma once

#include <QString>

// The user's own key for the map service of the route page. It lives only in the user's
// configuration folder, in a file that the user alone may read and write (mode 0600), never
// beside the program; the program hands it to the route page through a script that runs as
// the page's document is created (MapsKeyScript), so no file of the program holds it.
class MapsApiKeyStore {
public:
    // folder: where the key file lies; by default the program's folder in the user's
    // configuration location (for example ~/.config/rabineku).
    explicit MapsApiKeyStore(QString folder = DefaultFolder());

    static QString DefaultFolder();
    QString FilePath() const;

    // The stored key; empty when there is none or the file holds no plausible key.
    QString Read() const;
    // Stores key (replacing the previous one) readable by the user alone from the moment the
    // file exists; an empty key removes the file. The file is made afresh beside the old one
    // and renamed into place, so a link planted in its place is replaced, never written
    // through. A key file the user may not write (read-only) is kept, neither replaced nor
    // removed. Answers the error's text naming the file, or empty text on success.
    QString Store(const QString &key) const;
    // Store, answering true on success.
    bool Write(const QString &key) const { return Store(key).isEmpty(); }

    // A key as the map service issues them: 20 to 100 characters of letters, digits, "-" and
    // "_". Anything else is refused, so a stored key can never change what the page script does.
    static bool IsPlausible(const QString &key);

private:
    QString folder_;
};

// The script, run in the route page as its document is created, that offers the key to the
// page as window.rabinekuMapsKey; only the page at pageUrl (compared without query and
// fragment) gets it. An empty or implausible key offers nothing.
QString MapsKeyScript(const QString &key, const QString &pageUrl);
