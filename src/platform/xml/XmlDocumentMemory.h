#pragma once

// The memory of parsed XML documents (pugixml). Every document takes at least one page of
// 32 kB from the heap and gives it back when it goes; the exchange-file import parses one
// document per record, and glibc handed each freed page back to the system and took it again,
// faulted in afresh, for the next record. Installed, the last page freed is kept (one per
// thread) and handed to the next document that asks for a page of that size.
class XmlDocumentMemory {
public:
    // Called first thing in main(); later calls do nothing. Every block is the C library's
    // own, so a document made before the call is freed as it should be.
    static void install();
};
