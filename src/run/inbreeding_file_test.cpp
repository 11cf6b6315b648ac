#include "run/inbreeding_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/fixed_width.h"
#include "testing/scratch_folder.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::padded;
using testing::pedigree_of;
using testing::read_file;
using testing::ScratchFolder;

constexpr std::string_view kNotInPedigree =
    "  Individual in inbreeding file does not exist in pedigree. Check ";

Settings inbreeding_settings(const std::string& file, int32_t id_field, int32_t f_field) {
  Settings settings;
  settings.INSTRFILE = padded("instructions.txt", 100);
  settings.INBRFILE = padded(file, 100);
  settings.IFIELDIDINBR = id_field;
  settings.IFIELDINBR = f_field;
  return settings;
}

// A, B, C with old numbers 1, 2, 3 and new numbers 3, 1, 2.
Pedigree three_individuals() { return pedigree_of({"A", "B", "C"}, {0, 3, 1, 2}); }

std::string read_into(const Pedigree& pedigree, const Settings& settings,
                      Statistics& statistics, const ScratchFolder& folder) {
  {
    OutputChannel log(unit::kLog, folder.path("log.txt"));
    read_inbreeding_file(settings, pedigree, statistics, log);
  }
  return read_file(folder.path("log.txt"));
}

TEST(InbreedingFile, StoresByNewNumberAndWarnsAboutUnknownIds) {
  ScratchFolder folder;
  // Coefficient first, ID second; a header whose coefficient field is never
  // read, an unknown ID twice, a repeated ID whose last value stays, extra
  // fields, and B not named at all.
  const std::string file = folder.write("inbr.txt",
                                        "F ID\n"
                                        "0.25 A\n"
                                        "0.5 X\n"
                                        "0.125 C extra fields\n"
                                        "0.5 X\n"
                                        "0.375 A\n");
  const Pedigree pedigree = three_individuals();
  Statistics statistics;
  statistics.F.assign(4, 0.9);  // every entry, F(0) included, starts again at 0.0
  const std::string log = read_into(pedigree, inbreeding_settings(file, 2, 1), statistics, folder);

  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.0, 0.125, 0.375}));
  EXPECT_EQ(log, std::string(kNotInPedigree) + "ID\r\n" + std::string(kNotInPedigree) + "X\r\n" +
                     std::string(kNotInPedigree) + "X\r\n");
  EXPECT_EQ(pedigree.IDTABLE.GETFILLED(), 3) << "lookups never add IDs";
}

TEST(InbreedingFile, ShortRecordTakesItsCoefficientFromTheNextRecord) {
  ScratchFolder folder;
  const std::string file = folder.write("inbr.txt", "A\n0.5 B 0.25\nC 0.125\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  const std::string log =
      read_into(three_individuals(), inbreeding_settings(file, 1, 2), statistics, folder);
  // A gets 0.5 and the rest of its second record is skipped; B is never read.
  EXPECT_EQ(statistics.F, (std::vector<double>{0.0, 0.0, 0.125, 0.5}));
  EXPECT_EQ(log, "");
}

TEST(InbreedingFile, LongIdGoesOnTheNextLogRecord) {
  ScratchFolder folder;
  const std::string file = folder.write("inbr.txt", "ABCDEFGHIJKLMNO 0.1\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  EXPECT_EQ(read_into(three_individuals(), inbreeding_settings(file, 1, 2), statistics, folder),
            std::string(kNotInPedigree) + "\r\n ABCDEFGHIJKLMNO\r\n");
}

TEST(InbreedingFileDeathTest, CoefficientThatIsNotANumberStopsTheRun) {
  ScratchFolder folder;
  const std::string file = folder.write("inbr.txt", "A 0.25\nB high\n");
  Statistics statistics;
  statistics.F.assign(4, 0.0);
  EXPECT_EXIT(read_into(three_individuals(), inbreeding_settings(file, 1, 2), statistics, folder),
              ::testing::ExitedWithCode(59), "channel 11, file .*inbr.txt");
}

}  // namespace
}  // namespace torvalen
