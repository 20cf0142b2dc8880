/*
 * Answers two exact targets with a 302 and leaves the rest to the fixture folder's file server;
 * the constructor starts the server or throws, so a constructed site has a port that its addresses
 * can use.
 */
#include "DemoSite.h"

#include <stdexcept>

DemoSite::DemoSite()
    : server([](const LoopbackHttpServer::Request &request) {
          LoopbackHttpServer::Response redirect;
          redirect.status = 302;
          if (request.target == "/redirect/tenpu") {
              redirect.location = "/koukyou/tenpu/shiyousho.pdf";
              return redirect;
          }
          if (request.target == "/redirect/job") {
              redirect.location = "/koukyou/job.html";
              return redirect;
          }
          return LoopbackHttpServer::ServeFile(QStringLiteral(RABINEKU_WEB_FIXTURES "/demo"),
                                               request.target);
      })
{
    if (!server.Start())
        throw std::runtime_error("no loopback port for the demo site");
}
