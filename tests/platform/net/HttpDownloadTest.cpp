#include <gtest/gtest.h>

#include "platform/net/HttpDownload.h"

namespace {

// A refused address is named in the message without what may carry a key: the user and
// password, the query and the fragment. Nothing is sent for any of them.
TEST(HttpDownloadTest, ARefusedAddressIsNamedWithoutItsKeys) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://www.example.cz/api/v1/data.csv?token=S3cret&from=1", "http://www.example.cz/api/v1/data.csv"},
        {"http://user:S3cret@www.example.cz:8080/x#S3cret", "http://www.example.cz:8080/x"},
        {"ftp://S3cret@example.cz/pub?S3cret", "ftp://example.cz/pub"},
        {"http://us:S3cret@bad host/x?token=S3cret", "http://bad host/x"},
        {"www.example.cz/x?token=S3cret", "www.example.cz/x"},
        {"http://127.0.0.1/x?token=S3cret", "http://127.0.0.1/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpDownload::Result r = HttpDownload::get(QString::fromUtf8(c.url));
        EXPECT_EQ(r.status, HttpDownload::Status::Refused);
        EXPECT_EQ(r.error, QStringLiteral("Adresa není zabezpečená (https): ") +
                               QString::fromUtf8(c.shown));
        EXPECT_FALSE(r.error.contains(QStringLiteral("S3cret")));
    }
}

}  // namespace
