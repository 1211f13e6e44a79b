#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "platform/xml/XmlDocumentMemory.h"

namespace {

// A document of `records` records, each with its number, so a page handed on still full of
// an earlier document's text shows in what is read back.
std::string records(int count, int from) {
    std::string xml = "<DATA>";
    for (int i = from; i < from + count; ++i)
        xml += "<RECORD><ID>" + std::to_string(i) + "</ID><NAZEV>Šroubek " + std::to_string(i) +
               "</NAZEV></RECORD>";
    return xml + "</DATA>";
}

void expectRecords(const pugi::xml_document& document, int count, int from) {
    int n = from;
    for (const pugi::xml_node& r : document.child("DATA").children("RECORD")) {
        ASSERT_EQ(std::to_string(n), r.child_value("ID"));
        ASSERT_EQ("Šroubek " + std::to_string(n), std::string(r.child_value("NAZEV")));
        ++n;
    }
    EXPECT_EQ(from + count, n);
}

}  // namespace

// Documents made before the installation, during it and after it, of one page and of many,
// each freed in another order than made: all read back whole, and a block from before the
// installation goes back to the C library (the sanitized build checks every free).
TEST(XmlDocumentMemoryTest, DocumentsBeforeAndAfterInstallationReadBackWhole) {
    auto before = std::make_unique<pugi::xml_document>();
    ASSERT_TRUE(before->load_string(records(2000, 0).c_str()));
    XmlDocumentMemory::install();
    XmlDocumentMemory::install();
    for (int round = 0; round < 3; ++round) {
        pugi::xml_document small;
        ASSERT_TRUE(small.load_string(records(3, round * 10).c_str()));
        pugi::xml_document large;
        ASSERT_TRUE(large.load_string(records(3000, 100000 + round).c_str()));
        expectRecords(small, 3, round * 10);
        expectRecords(large, 3000, 100000 + round);
    }
    expectRecords(*before, 2000, 0);
    before.reset();
    for (int i = 0; i < 100; ++i) {
        pugi::xml_document one;
        ASSERT_TRUE(one.load_string(records(1, i).c_str()));
        expectRecords(one, 1, i);
    }
}
