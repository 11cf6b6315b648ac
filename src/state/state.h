// The program-wide state of one run, in a few plain structs owned by the
// road and filled phase by phase. Arrays indexed from 1 keep index 0 unused
// (or meaningful, as F(0), the entry an unknown parent reads).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_char.h"

namespace torvalen {

// An individual ID: longer IDs are cut to this length, shorter ones padded
// with blanks; trailing blanks do not count.
inline constexpr int32_t kIdLength = 25;
// A file name of the instruction file, and the command-line argument.
inline constexpr int32_t kFileNameLength = 100;
// The inbreeding-coefficient file the run writes when it computes the
// coefficients, in the working directory.
inline constexpr std::string_view kInbreedingFileName = "TVN_InbrCoef.txt";

// The settings of the instruction file. Before it is read every integer is
// 0, every truth value false and every text filled with NUL characters.
struct Settings {
  std::string INSTRFILE = std::string(kFileNameLength, ' ');
  std::string PEDFILE = std::string(kFileNameLength, '\0');
  std::string INCLFILE = std::string(kFileNameLength, '\0');
  std::string COMPFILE = std::string(kFileNameLength, '\0');
  std::string INBRFILE = std::string(kFileNameLength, '\0');
  std::string MKFILE = std::string(kFileNameLength, '\0');
  std::string MKPOPFILE = std::string(kFileNameLength, '\0');
  std::string LOGFILE = std::string(kFileNameLength, '\0');
  int32_t IFIELDANIM = 0;
  int32_t IFIELDSIRE = 0;
  int32_t IFIELDDAM = 0;
  bool CALCINBR = false;
  int32_t IFIELDIDINBR = 0;
  int32_t IFIELDINBR = 0;
  int32_t UNKNOWNMODE = 0;  // 1 single code, 2 marker character, 0 neither
  std::string UNKNOWNCODE = std::string(kIdLength, '\0');
  std::string MARKER = std::string(1, '\0');  // one character, of one or more bytes
  int32_t MARKERPOS = 0;
  bool LEFTSIDE = false;
  int32_t NQUANT = 0;
  // The side word of line 6 as written, lower-cased, before "right" stands
  // in for any word but "left" (blank when the line gave none), for the
  // check that refuses other words.
  std::string side_word;
  // The value that an unquoted slash cut as line 5 (the coefficient file)
  // or line 7 (the result files), the free-form lines that hold names, was
  // read: from its start to the next blank or comma; empty when the read
  // met no such slash.
  std::string slash_cut_line5;
  std::string slash_cut_line7;
};

// Sire and dam of one individual; 0 stands for an unknown parent.
using Parents = std::array<int32_t, 2>;

// The pedigree: IDs with their old numbers, and both numberings.
struct Pedigree {
  TABLECHAR_T IDTABLE;
  int32_t NREC = 0;              // individuals with a record of their own
  int32_t NPARENTNOREC = 0;      // parents without a record
  int32_t N = 0;                 // NREC + NPARENTNOREC
  int32_t CAP = 0;               // rows the record count provides for PED and IPED
  std::vector<Parents> PED;      // by old number, rows 1..max(CAP, N); row 0 is {0, 0}
  std::vector<Parents> IPED;     // by new number, made by renumber; rows as PED
  std::vector<int32_t> NEW2OLD;  // 1..N
  std::vector<int32_t> OLD2NEW;  // 1..N
};

// Per-individual statistics by new number.
struct Statistics {
  std::vector<double> F;     // 0..N; F[0] is what an unknown parent reads
  std::vector<int32_t> GEN;  // 0..N
  std::vector<int32_t> NCG;  // 1..N
  std::vector<double> ECG;   // 0..N
  std::vector<double> DI;    // 1..N
};

// The two lists of individuals, as new numbers; only the first NINCL and NC
// entries (from index 1) are used.
struct Lists {
  std::vector<int32_t> INCL_AV;
  int32_t NINCL = 0;
  std::vector<int32_t> COMP_AV;
  int32_t NC = 0;
};

// What the kinship computations produce.
struct Results {
  std::vector<double> QUANTILES;                // 1..NQUANT
  std::vector<std::array<double, 2>> POPAVREL;  // 1..NINCL: mean kinship, list position
  double POPMK = 0.0;
  std::vector<std::array<double, 3>> AVREL;  // 1..NC
};

}  // namespace torvalen
