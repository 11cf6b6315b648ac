#include "kinship/result_files.h"

#include "kinship/quantiles.h"
#include "records/channel.h"
#include "records/number_format.h"

namespace torvalen {

namespace {

// IDs take their full width in every record, blank-padded.
void append_id(std::string& out, std::string_view id) {
  out.append(id);
  const auto width = static_cast<std::size_t>(kIdLength);
  if (id.size() < width) out.append(width - id.size(), ' ');
}

// The ID text of the individual with new number `a`.
std::string_view id_of(const Pedigree& pedigree, int32_t a) {
  return pedigree.IDTABLE.GET(pedigree.NEW2OLD[a]);
}

// A record's data lie scattered over several arrays whenever the records
// follow an order of their own (sorted by mean kinship, or as listed), and
// in large herd books each lookup would wait on memory. They are asked for
// some records ahead, each step once the step it depends on has arrived.
constexpr int32_t kAhead = 8;

void prefetch_numbers(const Pedigree& pedigree, const Statistics& statistics, int32_t a) {
  __builtin_prefetch(&pedigree.NEW2OLD[a]);
  __builtin_prefetch(&statistics.NCG[a]);
  __builtin_prefetch(&statistics.ECG[a]);
}

void prefetch_id(const Pedigree& pedigree, int32_t a) {
  __builtin_prefetch(id_of(pedigree, a).data());
}

}  // namespace

// The descriptors are laid out by hand rather than through a parsed format:
// the files hold one record per individual, and the layouts are the same.
void append_mean_kinship_record(std::string& out, std::string_view id, double mean_kinship,
                                int32_t quantile_class, int32_t ncg, double ecg) {
  append_id(out, id);
  out.push_back(' ');
  append_fixed(out, mean_kinship, 7, 4);
  out.push_back(' ');
  append_integer(out, quantile_class, 0);
  out.push_back(' ');
  append_integer(out, ncg, 0);
  out.push_back(' ');
  append_fixed(out, ecg, 5, 1);
}

void append_inbreeding_record(std::string& out, std::string_view id, double f) {
  append_id(out, id);
  out.push_back(' ');
  append_fixed(out, f, 7, 4);
}

namespace {

// One mean-kinship record for each I = 1..count: individual(I) with the mean
// kinship value(I), classed against the quantile boundaries. `first_step`
// asks for whatever individual(I) itself reads when that lies scattered.
template <class Individual, class Value, class FirstStep>
void write_mean_kinship_file(std::string_view name, int32_t count, const Settings& settings,
                             const Pedigree& pedigree, const Statistics& statistics,
                             const Results& results, Individual individual, Value value,
                             FirstStep first_step) {
  OutputChannel file(unit::kResult, name);
  const QuantileClasses classes(results.QUANTILES, settings.NQUANT);
  for (int32_t I = 1; I <= count; ++I) {
    if (I + 3 * kAhead <= count) first_step(I + 3 * kAhead);
    if (I + 2 * kAhead <= count) prefetch_numbers(pedigree, statistics, individual(I + 2 * kAhead));
    if (I + kAhead <= count) prefetch_id(pedigree, individual(I + kAhead));
    const int32_t A = individual(I);
    const double mean_kinship = value(I);
    append_mean_kinship_record(file.buffer(), id_of(pedigree, A), mean_kinship,
                               classes.of(mean_kinship), statistics.NCG[A], statistics.ECG[A]);
    file.end_record();
  }
  file.close();
}

}  // namespace

void WRITE_POP_AV_REL(std::string_view name, const Settings& settings, const Pedigree& pedigree,
                      const Statistics& statistics, const Lists& lists, const Results& results) {
  // Rows in sorted order; column 2 holds the row's position in INCL_AV.
  auto position = [&](int32_t I) { return static_cast<int32_t>(results.POPAVREL[I][1]); };
  write_mean_kinship_file(
      name, lists.NINCL, settings, pedigree, statistics, results,
      [&](int32_t I) { return lists.INCL_AV[position(I)]; },
      [&](int32_t I) { return results.POPAVREL[I][0]; },
      [&](int32_t I) { __builtin_prefetch(&lists.INCL_AV[position(I)]); });
}

void WRITE_AV_REL(std::string_view name, const Settings& settings, const Pedigree& pedigree,
                  const Statistics& statistics, const Lists& lists, const Results& results) {
  write_mean_kinship_file(
      name, lists.NC, settings, pedigree, statistics, results,
      [&](int32_t I) { return lists.COMP_AV[I]; }, [&](int32_t I) { return results.AVREL[I][0]; },
      [](int32_t) {});
}

void WRITE_F(const Pedigree& pedigree, const Statistics& statistics) {
  const int32_t N = pedigree.N;
  OutputChannel file(unit::kResult, kInbreedingFileName);
  for (int32_t I = 1; I <= N; ++I) {
    if (I + kAhead <= N) prefetch_id(pedigree, I + kAhead);
    append_inbreeding_record(file.buffer(), id_of(pedigree, I), statistics.F[I]);
    file.end_record();
  }
  file.close();
}

}  // namespace torvalen
