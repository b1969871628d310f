/*
 * Exercises the log singleton from several threads at once. One case lets four threads write
 * numbered records and create exceptions, joins them, closes the log and parses the text read back
 * line by line. The other lets four threads race to getInstance and compares the pointers they
 * got.
 */
#include "ZENTException.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZENTSysLogSingletonThreads = ZENTSysLogTest;

// Each thread writes its own records; none is cut into or lost.
TEST_F(ZENTSysLogSingletonThreads, RecordsFromSeveralThreadsNeverInterleave)
{
    constexpr int writers = 4;
    constexpr int perWriter = 100;
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([log, w] {
            for (int i = 0; i < perWriter; ++i) {
                if (i % 10 == 0) {
                    // The exception is not thrown: creating and deleting it must leave one record
                    // in the log by itself, and the count of exceptions at the end relies on that.
                    delete new ZENTException("exception from a writer");
                }
                log->log(4, u"writer %d record %d with some text to make it long enough\n", w, i);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // The writers hold the raw log pointer, so the log may be deleted only after the joins.
    deleteLog();

    std::istringstream lines(readLog());
    // Records end in CR LF; getline takes off the LF, so the pattern has to expect the CR before
    // the end.
    const std::regex recordLine(std::string("^") + stamp
        + R"(err (writer (\d) record (\d+) with some text to make it long enough|exception from a writer)\r$)");
    // next[w] is the record number due from writer w. Writers may mix in any order, but each one's
    // own numbers must run 0, 1, 2 up to 99, so a lost or repeated record fails the comparison.
    std::vector<int> next(writers, 0);
    int records = 0;
    int exceptions = 0;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(" err ") == std::string::npos) {
            continue; // the banners
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, recordLine)) << line;
        if (m[2].matched) {
            const int w = std::stoi(m[2].str());
            EXPECT_EQ(std::stoi(m[3].str()), next[w]++);
            ++records;
        } else {
            ++exceptions;
        }
    }
    EXPECT_EQ(records, writers * perWriter);
    // i is divisible by 10 at 0, 10 up to 90, ten times per writer, so 400 / 10 = 40 exceptions.
    EXPECT_EQ(exceptions, writers * perWriter / 10);
}

// Threads that make the first entries at once share one log.
TEST_F(ZENTSysLogSingletonThreads, FirstUseFromSeveralThreadsMakesOneLog)
{
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, so each thread can write its own slot
    // without a lock.
    std::vector<ZENTSysLogSingleton*> seen(4, nullptr);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&seen, t] { seen[t] = ZENTSysLogSingleton::getInstance(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (ZENTSysLogSingleton* log : seen) {
        EXPECT_EQ(log, seen[0]);
    }
    EXPECT_NE(seen[0], nullptr);
}

} // namespace
