// Writes a generated dairy herd book for a benchmark run: the pedigree, the
// reference population (the last cohorts), the list of individuals to report
// on (every animal) and the instruction file that ties them together. The
// same options always give the same files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/herdbook_model.h"
#include "testing/split_mix.h"

namespace {

using torvalen::testing::HerdBookAnimal;
using torvalen::testing::SplitMix64;

// Everything the command line sets.
struct Settings {
  torvalen::testing::HerdBookOptions model;
  // Requested ID lengths in characters; IdMaker raises both to at least the digit count of the
  // animal total, so an id_min below it is not rejected.
  int id_min = 8;
  int id_max = 15;
  // How many of the last generations form the reference population; main takes every animal whose
  // generation number is at or above generations minus this.
  int reference_cohorts = 2;
  int quantiles = 4;
  // Set by --order; any value other than "shuffled" keeps birth order.
  bool shuffled = false;
  // Applied to every file, the instruction file included, by write_file.
  std::string line_end = "\n";
  std::string out = ".";
};

// Exits with status 2, the status of every command-line error here; --help also ends up here.
[[noreturn]] void usage(const char* message) {
  std::fprintf(stderr,
               "generate_herdbook: %s\n"
               "usage: generate_herdbook [--animals N] [--generations G] [--sires S]\n"
               "         [--nucleus M] [--growth R] [--unknown P] [--id-min A] [--id-max B]\n"
               "         [--reference-generations K] [--quantiles Q] [--order birth|shuffled]\n"
               "         [--line-end lf|crlf|cr] [--seed X] [--out DIR]\n",
               message);
  std::exit(2);
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int k = 1; k < argc; ++k) {
    const std::string_view flag = argv[k];
    // Checked before the value test so that a lone --help still prints the usage.
    if (flag == "--help") usage("the options");
    if (k + 1 >= argc) usage("every option needs a value");
    // Every option takes exactly one value, so the loop skips it; atoi, atoll and atof turn a
    // non-numeric value into 0 without an error.
    const char* value = argv[++k];
    if (flag == "--animals")
      s.model.animals = std::atoll(value);
    else if (flag == "--generations")
      s.model.generations = std::atoi(value);
    else if (flag == "--sires")
      s.model.sires = std::atoi(value);
    else if (flag == "--nucleus")
      s.model.nucleus = std::atoi(value);
    else if (flag == "--growth")
      s.model.growth = std::atof(value);
    else if (flag == "--unknown")
      s.model.unknown_share = std::atof(value);
    else if (flag == "--id-min")
      s.id_min = std::atoi(value);
    else if (flag == "--id-max")
      s.id_max = std::atoi(value);
    else if (flag == "--reference-generations")
      s.reference_cohorts = std::atoi(value);
    else if (flag == "--quantiles")
      s.quantiles = std::atoi(value);
    else if (flag == "--order")
      s.shuffled = std::string_view(value) == "shuffled";
    else if (flag == "--line-end") {
      const std::string_view end = value;
      if (end == "lf")
        s.line_end = "\n";
      else if (end == "crlf")
        s.line_end = "\r\n";
      else if (end == "cr")
        s.line_end = "\r";
      else
        usage("--line-end is lf, crlf or cr");
    } else if (flag == "--seed")
      s.model.seed = std::strtoull(value, nullptr, 10);
    else if (flag == "--out")
      s.out = value;
    else
      usage("unknown option");
  }
  // Only these bounds and the ID range are enforced; the other numbers are passed on as parsed.
  if (s.model.animals < 2 || s.model.animals > 2000000000)
    usage("--animals must lie in 2..2000000000");
  if (s.model.generations < 1) usage("--generations must be at least 1");
  if (s.id_max > 25 || s.id_min > s.id_max) usage("IDs need --id-min <= --id-max <= 25");
  return s;
}

// IDs: up to two country letters, herd digits and the animal's index in a
// fixed number of digits at the end, so two IDs of one length differ in
// their last digits; lengths spread over id_min..id_max.
class IdMaker {
 public:
  // digits_ counts the decimal digits of the animal total, e.g. 1000 animals gives 4.
  IdMaker(const Settings& s) : min_(s.id_min), max_(s.id_max) {
    for (int64_t n = s.model.animals; n > 0; n /= 10) ++digits_;
    // The index tail needs digits_ characters, so a shorter length cannot be chosen.
    min_ = std::max(min_, digits_);
    max_ = std::max(max_, min_);
  }
  std::string make(int64_t index) const {
    static constexpr const char* kCountries[] = {"DE", "NL", "FR", "DK", "US", "CA", "IT", "GB"};
    // Seeded by the index alone, so an animal's ID does not depend on call order or on the
    // shuffle.
    SplitMix64 random(static_cast<uint64_t>(index) * 0x9E3779B97F4A7C15ull + 7);
    const int length =
        min_ + static_cast<int>(random.below(static_cast<uint64_t>(max_ - min_ + 1)));
    // Never negative because min_ >= digits_; at most two letters, fewer when the length leaves no
    // room.
    const int letters = std::min(2, length - digits_);
    // Takes the first `letters` characters of a country code, possibly none.
    std::string id(kCountries[random.below(8)], static_cast<size_t>(letters));
    for (int k = letters; k < length - digits_; ++k)
      id.push_back(static_cast<char>('0' + random.below(10)));
    const std::string tail = std::to_string(index);
    // Zero-pads the index to digits_ characters; e.g. 4 digits, length 8, index 37 gives two
    // letters, two herd digits and "0037". The index must have no more than digits_ digits.
    id.append(static_cast<size_t>(digits_) - tail.size(), '0');
    id += tail;
    return id;
  }

 private:
  int min_;
  int max_;
  int digits_ = 0;
};

// A whole file built in memory with LF line ends and written in one go,
// each LF replaced by `line_end`; the size written.
size_t write_file(const std::string& path, std::string text, const std::string& line_end) {
  // With LF the text is written unchanged; otherwise every LF becomes the chosen ending.
  if (line_end != "\n") {
    std::string ended;
    // Reserves a sixteenth extra for the added CR bytes, a guess that only affects reallocation.
    ended.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
      if (c == '\n')
        ended += line_end;
      else
        ended.push_back(c);
    }
    text = std::move(ended);
  }
  // Binary mode, so the C library adds no line-end conversion of its own.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
      std::fclose(f) != 0) {
    std::fprintf(stderr, "generate_herdbook: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    std::exit(1);
  }
  // The converted size, so CRLF output reports more bytes than LF.
  return text.size();
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = parse(argc, argv);
  std::error_code error;
  // Also succeeds when the directory already exists.
  std::filesystem::create_directories(s.out, error);
  if (error) {
    std::fprintf(stderr, "generate_herdbook: cannot create %s: %s\n", s.out.c_str(),
                 error.message().c_str());
    return 1;
  }
  const std::vector<HerdBookAnimal> animals = torvalen::testing::generate_herd_book(s.model);
  // Slot 0 of the generated vector is not an animal; parent fields use 0 for an unknown parent,
  // and id[0] stays empty.
  const auto count = static_cast<int64_t>(animals.size()) - 1;
  const IdMaker ids(s);
  std::vector<std::string> id(animals.size());
  for (int64_t a = 1; a <= count; ++a) id[static_cast<size_t>(a)] = ids.make(a);

  // File order: birth order, or a fixed shuffle of it.
  std::vector<int64_t> order(static_cast<size_t>(count));
  for (int64_t a = 0; a < count; ++a) order[static_cast<size_t>(a)] = a + 1;
  if (s.shuffled) {
    // The shuffle stream is derived from the model seed, so the same options give the same order.
    SplitMix64 random(s.model.seed ^ 0x5bd1e995u);
    // Fisher–Yates swap; in shuffled order a parent's line may come after its offspring's.
    for (int64_t k = count - 1; k > 0; --k) {
      std::swap(order[static_cast<size_t>(k)], order[random.below(static_cast<uint64_t>(k) + 1)]);
    }
  }

  std::string pedigree, reference, report;
  // Rough per-line size estimates; a wrong guess only costs reallocations.
  pedigree.reserve(static_cast<size_t>(count) * 48);
  report.reserve(static_cast<size_t>(count) * 16);
  const int first_reference = s.model.generations - s.reference_cohorts;
  int64_t in_reference = 0;
  for (const int64_t a : order) {
    const HerdBookAnimal& animal = animals[static_cast<size_t>(a)];
    const std::string& self = id[static_cast<size_t>(a)];
    pedigree += self;
    pedigree += ' ';
    pedigree += animal.sire != 0 ? id[static_cast<size_t>(animal.sire)] : "0";
    pedigree += ' ';
    pedigree += animal.dam != 0 ? id[static_cast<size_t>(animal.dam)] : "0";
    pedigree += ' ';
    // Birth year derived from the generation, e.g. generation 3 becomes 2000+3 = 2003.
    pedigree += std::to_string(2000 + animal.generation);
    pedigree += '\n';
    report += self;
    report += '\n';
    // E.g. 10 generations and 2 reference cohorts give every animal with generation 8 or above.
    if (animal.generation >= first_reference) {
      reference += self;
      reference += '\n';
      ++in_reference;
    }
  }
  // Names the three list files written below and ends with the chosen quantile count.
  const std::string instructions = "!# Generated herd book: " + std::to_string(count) +
                                   " animals over " + std::to_string(s.model.generations) +
                                   " generations\n"
                                   "pedigree.txt\n"
                                   "1 2 3\n"
                                   "reference.txt\n"
                                   "report.txt\n"
                                   "!calculate\n"
                                   "single 0\n"
                                   "mk_individuals.txt mk_population.txt\n" +
                                   std::to_string(s.quantiles) +
                                   "\n"
                                   "torvalen.log\n";
  // Only the pedigree size is kept, for the summary line.
  const size_t pedigree_bytes =
      write_file(s.out + "/pedigree.txt", std::move(pedigree), s.line_end);
  write_file(s.out + "/reference.txt", std::move(reference), s.line_end);
  write_file(s.out + "/report.txt", std::move(report), s.line_end);
  write_file(s.out + "/instructions.txt", instructions, s.line_end);
  // MB here means 10^6 bytes.
  std::printf("%s: %lld animals (%lld in the reference population), pedigree %.1f MB\n",
              s.out.c_str(), static_cast<long long>(count), static_cast<long long>(in_reference),
              static_cast<double>(pedigree_bytes) / 1e6);
  return 0;
}
