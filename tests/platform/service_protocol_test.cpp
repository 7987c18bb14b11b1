/*
 * Checks the line protocol of the service: a request line is parsed into a verb, a name and data,
 * malformed lines are refused with a message, and outgoing lines are kept to one line.
 */
#include "platform/service_protocol.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceProtocol, ParsesEachVerb) {
    struct Case {
        const char* line;
        kv::ServiceVerb verb;
        const char* name;
        const char* data;
    };
    // The first tab separates name from data; later tabs belong to the data, and spaces belong to
    // the name. A trailing carriage return is dropped. ADVDATA with a tab and nothing after it is
    // valid, with empty data.
    const Case cases[] = {
        {"CONNECT REFRESH", kv::ServiceVerb::Connect, "REFRESH", ""},
        {"WILDCONNECT", kv::ServiceVerb::WildConnect, "", ""},
        {"REQUEST Topics\r", kv::ServiceVerb::Request, "Topics", ""},
        {"POKE WELL 100/1 A\tdata\twith tab", kv::ServiceVerb::Poke, "WELL 100/1 A", "data\twith tab"},
        {"ADVDATA x\t", kv::ServiceVerb::AdviseData, "x", ""},
        {"EXECUTE [do it]", kv::ServiceVerb::Execute, "[do it]", ""},
        {"DISCONNECT", kv::ServiceVerb::Disconnect, "", ""},
    };
    for (const Case& c : cases) {
        kv::ServiceRequest r;
        ASSERT_TRUE(kv::parseServiceRequest(QByteArray(c.line), r)) << c.line;
        EXPECT_EQ(r.verb, c.verb) << c.line;
        EXPECT_EQ(r.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(r.data, QString::fromUtf8(c.data)) << c.line;
    }
}

TEST(ServiceProtocol, RefusesMalformedLines) {
    // Verbs are case-sensitive, POKE needs its tab, and control characters or invalid UTF-8 are
    // refused. The last line exceeds the limit through its verb alone.
    for (const QByteArray& bad : {QByteArray("connect REFRESH"), QByteArray("CONNECT"), QByteArray("CONNECT "),
                                  QByteArray("POKE item-without-data"), QByteArray("REQUEST a\x01"),
                                  QByteArray("REQUEST \xff\xfe"), QByteArray("DISCONNECT now"), QByteArray(""),
                                  QByteArray("REQUEST ") + QByteArray(kv::kMaxServiceLine, 'x')}) {
        kv::ServiceRequest r;
        QString error;
        EXPECT_FALSE(kv::parseServiceRequest(bad, r, &error)) << bad.left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ServiceProtocol, AnswerLinesCarryNoLineBreaks) {
    EXPECT_EQ(kv::serviceLine("DATA a\tb\nc\rd"), QByteArray("DATA a\tb c d\n"));
}

} // namespace
