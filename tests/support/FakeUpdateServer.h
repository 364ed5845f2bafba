#pragma once
// The update service as the printer's update client meets it: the check and
// the download feedback answered by the Python fake over https, the packages
// served by nginx from a folder of the test's own, both with a test CA. A
// fixture inherits it beside testing::Test and starts it in SetUp.

#include <memory>
#include <string>

#include "NetPeers.h"
#include "netlib/UpdateServer.h"

namespace netpeers {

class FakeUpdateServer {
protected:
    std::unique_ptr<TestCA> ca;
    std::unique_ptr<FakeHttpServer> fake;
    std::unique_ptr<Nginx> nginx;

    // The CA's files go to caDir; nginx serves wwwDir (paths under /slow/
    // at 50 KiB/s). False when a piece did not start.
    bool startUpdateServer(const std::string& caDir, const std::string& wwwDir)
    {
        ca.reset(new TestCA(caDir));
        if (!ca->ok)
            return false;
        fake.reset(new FakeHttpServer(ca.get()));
        if (!fake->ok())
            return false;
        nginx.reset(new Nginx(*ca, wwwDir));
        return nginx->ok();
    }

    // The fake as the production and the test server, trusted by the CA.
    kvupserver::ServerSettings updateServers() const
    {
        kvupserver::ServerSettings s;
        s.productionUrl = fake->baseUrl();
        s.testUrl = fake->baseUrl();
        s.caFile = ca->caFile;
        return s;
    }

    // The check answered with the packages offered (a success with a
    // session), the feedback with success.
    void answerCheck(const Json::Value& packages)
    {
        Json::Value body = packages;
        body["ErrorCode"] = 200;
        body["SessionID"] = "s-1";
        fake->setRoutes(updateRoutes(body));
    }
};

}  // namespace netpeers
