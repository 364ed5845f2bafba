// The update client's (UpdateClient) pure part: the file name a package's
// URL gives. The client against its servers: UpdateClientTest.cpp.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "system/UpdateClient.h"

TEST(SystemUpdate, PackageFileNameIsAPlainName)
{
    const std::vector<std::pair<std::string, QString>> cases = {
        {"https://h:1/pkg/Tessel6K-software-1.2.4-2.tar.xz", "Tessel6K-software-1.2.4-2.tar.xz"},
        {"https://h/a/b.tar.xz?token=1#x", "b.tar.xz"},
        {"https://h/a/%2e%2e", ""},
        {"https://h/a/..", ""},
        {"https://h/a/", ""},
        {"https://h", ""},
        {"https://h/a/x%2F..%2F..%2Fetc%2Fpasswd", "passwd"},  // only the last part, never a path
        {"https://h/a/b%0Ac", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, UpdateClient::packageFileName(c.first)) << c.first;
}
