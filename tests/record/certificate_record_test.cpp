// The end of the last certificate seen, kept for --report.
#include "record/certificate_record.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace brenvolt {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// A good end is a line of UTC seconds and then a line with the local date; the rest of the test
// breaks one of the two or leaves it out.
TEST(CertificateRecord, OnlyASecondAndADateAreAnEndAndWhatIsReadIsWrittenBackTheSame) {
    TempFolder folder;
    const MonitorPaths paths = MonitorPaths::In(folder.file(""));
    ASSERT_TRUE(WriteCertificateEnd(paths, {1798299610, "2026-12-26"}));
    const std::optional<CertificateEnd> end = ReadCertificateEnd(paths);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->utcSeconds, 1798299610);
    EXPECT_EQ(end->localDate, "2026-12-26");
    // The fuzz target's finding: ten bytes are no date.
    for (const char* damaged :
         {"1798299610\n0026\r\x90"
          "9610\r\n",
          "1798299610\r\n2026/12/26\r\n", "x\r\n2026-12-26\r\n", "1798299610\r\n"}) {
        // The first text is split after \x90 because a hex escape takes in the digits behind it.
        // Its second line is as long as a real date, so a check of length alone would let it
        // through.
        WriteBytes(paths.certificateRecord, damaged);
        DamagedFiles said;
        EXPECT_FALSE(ReadCertificateEnd(paths, &said)) << damaged;
        // The list is new for each text, so one entry means this file was reported once.
        ASSERT_EQ(said.size(), 1u) << damaged;
        EXPECT_TRUE(said[0].keptWhole);
    }
    DamagedFiles said;
    WriteBytes(paths.certificateRecord, "");
    EXPECT_FALSE(ReadCertificateEnd(paths, &said));
    EXPECT_TRUE(said.empty()) << "an empty file is none that is damaged";
}

}  // namespace
}  // namespace brenvolt
