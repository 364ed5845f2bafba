/*
 * Forwards each call to an UpdateServerImpl held by shared pointer, so callers of the public
 * header do not depend on the implementation. The overload chosen decides the threading: a
 * completion callback makes a call asynchronous, its absence makes it block.
 */
#include "netlib/UpdateServer.h"

#include "netlib/UpdateServerImpl.h"

namespace kvupserver {

ServerSettings ServerSettings::fromBuild()
{
    ServerSettings s;
    s.productionUrl = KV_UPDATE_SERVER_URL;
    s.twinUrl = KV_UPDATE_SERVER_TWIN_URL;
    s.testUrl = KV_UPDATE_SERVER_TEST_URL;
    s.caFile = KV_UPDATE_CA_FILE;
    return s;
}

UpdateServer::UpdateServer(int timeoutSec, bool testNet)
    : m_impl(std::make_shared<UpdateServerImpl>(timeoutSec, testNet, ServerSettings::fromBuild()))
{
}

UpdateServer::UpdateServer(int timeoutSec, bool testNet, const ServerSettings& settings)
    : m_impl(std::make_shared<UpdateServerImpl>(timeoutSec, testNet, settings))
{
}

// Releases just this object's reference; the implementation lives on while another shared pointer
// holds it.
UpdateServer::~UpdateServer() = default;

void UpdateServer::setErrorCallback(ErrorCallback cb) { m_impl->setErrorCallback(std::move(cb)); }

bool UpdateServer::hasServers() const { return m_impl->hasServers(); }

int UpdateServer::checkUpdate(const CheckUpdateParams& params, CheckCallback cb)
{
    return m_impl->checkUpdate(params, std::move(cb));
}

int UpdateServer::checkUpdate(const CheckUpdateParams& params, PackageUpdateInfo& info)
{
    return m_impl->checkUpdate(params, info);
}

int UpdateServer::download(const DownloadParams& params, DoneCallback done, ProgressCallback progress)
{
    return m_impl->download(params, std::move(done), std::move(progress));
}

// A single callback here reports progress, not completion: the call blocks and returns the
// outcome.
int UpdateServer::download(const DownloadParams& params, ProgressCallback progress)
{
    return m_impl->download(params, std::move(progress));
}

int UpdateServer::cancelDownload() { return m_impl->cancelDownload(); }

}  // namespace kvupserver
