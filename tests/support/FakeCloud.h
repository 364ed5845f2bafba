#pragma once
// The cloud service as the printer's cloud bridge meets it: the scripted
// JSON service (registration and status) behind nginx, https with a test CA,
// nginx also serving the jobs' files from a folder of the test's own. A
// fixture inherits it beside testing::Test and starts it in SetUp; the
// bridge's events, once the fixture connects them to events, are counted
// here too.

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NetPeers.h"

namespace netpeers {

class FakeCloud {
protected:
    std::unique_ptr<TestCA> ca;
    std::unique_ptr<FakeHttpServer> service;
    std::unique_ptr<Nginx> front;
    Json::Value routes{Json::objectValue};
    std::vector<std::pair<int, QString>> events;

    // The CA's files go to caDir; nginx serves wwwDir, sending paths under
    // /slow/ at limitRate. The registration is answered with the printer
    // name, the status with no command. False when a piece did not start.
    bool startCloud(const std::string& caDir, const std::string& wwwDir, const std::string& limitRate,
                    const std::string& printerName)
    {
        ca.reset(new TestCA(caDir));
        if (!ca->ok)
            return false;
        service.reset(new FakeHttpServer());
        if (!service->ok())
            return false;
        front.reset(new Nginx(*ca, wwwDir, limitRate, service->port()));
        if (!front->ok())
            return false;
        route("/printer/register", routeReply(R"({"ErrorCode":200,"Message":"","RegistrationCode":"ABC123",)"
                                              R"("AuthToken":"t1","PrinterName":")" + printerName + "\"}"));
        route("/printer/status", routeReply(cloudStatusReply("")));
        return true;
    }

    void route(const std::string& path, const Json::Value& answer)
    {
        routes[path] = answer;
        service->setRoutes(routes);
    }
    // The bodies the bridge posted to the status path, in order.
    std::vector<Json::Value> posts() const { return bodiesTo("/printer/status"); }
    std::vector<Json::Value> registrations() const { return bodiesTo("/printer/register"); }
    // The JobStatus values posted, in order, without repeats.
    std::vector<std::string> jobStatuses() const
    {
        std::vector<std::string> seen;
        for (const auto& p : posts()) {
            const std::string s = p["Detail"]["JobStatus"].asString();
            if (seen.empty() || seen.back() != s)
                seen.push_back(s);
        }
        return seen;
    }
    // The bridge's events of a kind, with the text ("*": any text).
    int count(int event, const QString& text = QString("*")) const
    {
        int n = 0;
        for (const auto& e : events)
            if (e.first == event && (text == "*" || e.second == text))
                ++n;
        return n;
    }
    // Finished GETs of a file nginx serves.
    int jobGets(const std::string& uri) const
    {
        int n = 0;
        for (const auto& l : front->accessLog())
            if (l.rfind("GET " + uri + " ", 0) == 0)
                ++n;
        return n;
    }

private:
    std::vector<Json::Value> bodiesTo(const std::string& path) const { return netpeers::bodiesTo(*service, path); }
};

}  // namespace netpeers
