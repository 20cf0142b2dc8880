#pragma once

#include "LoopbackHttpServer.h"

#include <QString>

// The demo bidding service of tests/fixtures/web/demo served from 127.0.0.1: its pages by
// path, and two server redirects (/redirect/tenpu to an attachment, /redirect/job to a job
// page).
class DemoSite {
public:
    DemoSite();
    // The full address of a path of the site ("/koukyou/index.html").
    QString Url(const QString &path) const { return server.Url(path); }
    QString Url(const char *path) const { return server.Url(QString::fromUtf8(path)); }

    LoopbackHttpServer server;
};
