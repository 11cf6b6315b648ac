/*
 * Builds, as strings, the records the binary is expected to write to its console, log and result
 * files, so that end-to-end tests can compare them byte for byte. Most builders return a vector of
 * records without line ends. Larger builders, such as the job settings, are made by chaining
 * smaller ones with append in the order the binary writes them. records then joins the finished
 * vector into the text of a file.
 */
#include "expected_records.h"

namespace torvalen::testing {

// Each line gets its own CR LF, the last one included, so {"a", "b"} gives "a\r\nb\r\n" and an
// empty vector gives "".
std::string records(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::string mk_record(const std::string& id, const std::string& mk, int quantile_class, int ncg,
                      const std::string& ecg) {
  // Single blanks separate the five columns, and the ID column comes first.
  return padded(id, 25) + " " + right(mk, 7) + " " + std::to_string(quantile_class) + " " +
         std::to_string(ncg) + " " + right(ecg, 5);
}

std::string inbreeding_record(const std::string& id, const std::string& f) {
  return padded(id, 25) + " " + right(f, 7);
}

std::vector<std::string> banner_records() { return {"  T O R V A L E N   Version 1.0 ", ""}; }

std::vector<std::string> name_records(const std::string& label, const std::string& name) {
  // The name field is one blank plus 79 columns, followed by a record of 21 blanks, so the two
  // records together span 79 + 21 = 100 characters for the name.
  return {" " + label, " " + padded(name, 79), " " + std::string(21, ' ')};
}

std::vector<std::string> input_file_records(const std::string& pedigree, int animal, int sire,
                                            int dam, const std::string& reference,
                                            const std::string& report) {
  std::vector<std::string> r = name_records(" pedigree file: ", pedigree);
  r.push_back(count_record(" field of individual in pedigree record: ", animal));
  r.push_back(count_record(" field of sire in pedigree record: ", sire));
  r.push_back(count_record(" field of dam in pedigree record: ", dam));
  append(r, name_records(" file with individuals in MK calculation: ", reference));
  append(r, name_records(" file with individuals for which MK is calculated: ", report));
  return r;
}

std::vector<std::string> inbreeding_file_records(const std::string& name, int id_field,
                                                 int f_field) {
  std::vector<std::string> r = name_records(" file with inbreeding coefficients: ", name);
  // This label takes a record of its own, and the field number follows on the next record in free
  // format.
  r.push_back("  field number with individual ID in file with inbreeding coefficients: ");
  r.push_back(free_int(id_field));
  r.push_back(count_record(" field number with inbreeding coefficient: ", f_field));
  return r;
}

std::vector<std::string> single_base_records(const std::string& code) {
  return {"  all unknown parents are from a single large base population and are coded with",
          "  " + code};
}

std::vector<std::string> multiple_base_records(const std::string& marker, int position,
                                               const std::string& side) {
  return {"  unknown parents are from multiple base populations",
          "  ==> marker: " + marker + "; position: character " + std::to_string(position) +
              " from the " + side};
}

std::vector<std::string> result_file_records(const std::string& individual_file,
                                             const std::string& population_file, int quantiles) {
  std::vector<std::string> r =
      name_records(" file with mean kinship per individual: ", individual_file);
  append(r, name_records(" file with mean kinship per individual in breeding population: ",
                         population_file));
  r.push_back(quantiles_record(quantiles));
  return r;
}

std::string quantiles_record(int quantiles) {
  return count_record(" number of quantiles for presenting mean kinship: ", quantiles);
}

std::vector<std::string> calculating_job_records(bool echo, const std::string& reference,
                                                 const std::string& report) {
  // The pedigree file is always ped.txt with fields 1, 2 and 3.
  std::vector<std::string> r = input_file_records("ped.txt", 1, 2, 3, reference, report);
  r.push_back(kCalculateRecord);
  if (echo) r.push_back(" single 0");
  append(r, single_base_records("0"));
  append(r, result_file_records("mk.txt", "mkpop.txt", 4));
  // Only the console echo names the log file, and it does so last.
  if (echo) append(r, name_records(" file with log: ", "run.log"));
  return r;
}

std::string new_number_record(int n) {
  return count_record(" New number of individuals in pedigree: ", n);
}

std::vector<std::string> generation_records(const std::vector<int>& counts) {
  // A blank record precedes the generation count and another follows it. With an empty counts
  // vector the count reads 0 and no generation records follow.
  std::vector<std::string> lines = {
      "", " Number of generations in the pedigree is " + std::to_string(counts.size()), ""};
  for (size_t g = 0; g < counts.size(); ++g) {
    // Generations are numbered from 1, so counts {5, 3} give generation 1 with 5 individuals and
    // generation 2 with 3.
    lines.push_back(" Number of individuals in generation " + std::to_string(g + 1) + " is " +
                    std::to_string(counts[g]));
  }
  return lines;
}

std::vector<std::string> list_count_records(int reference, int report) {
  return {count_record(" Number of individuals in calculation of mean kinship: ", reference),
          count_record(" Number of individuals for which mean kinship is calculated: ", report)};
}

std::vector<std::string> mean_kinship_records(const std::string& mean,
                                              const std::vector<std::string>& boundaries) {
  // There is one more quantile than there are boundaries. For example, boundaries {"0.1", "0.2",
  // "0.3"} give 4 quantiles, and an empty vector gives 1 quantile with no boundary records.
  const int quantiles = static_cast<int>(boundaries.size()) + 1;
  std::vector<std::string> lines = {
      "  Population mean kinship:   " + mean + "     ", "  Mean kinship quantiles ",
      count_record(" Number of quantiles: ", quantiles), "  Boundaries:"};
  // Boundary k lies between classes k and k + 1 and is read from index k - 1. With the example
  // above this yields " from 1 to 2: 0.1" through " from 3 to 4: 0.3".
  for (int k = 1; k < quantiles; ++k) {
    lines.push_back(" from " + std::to_string(k) + " to " + std::to_string(k + 1) + ": " +
                    boundaries[static_cast<size_t>(k) - 1]);
  }
  return lines;
}

}  // namespace torvalen::testing
