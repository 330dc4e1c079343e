#pragma once
// Each part of the library fills the table of the suite it implements.

#include <cstdint>

namespace tervalo {

void FillFileFactorySuite(std::uint64_t* table);
void FillPrivAttrsSuite(std::uint64_t* table);
void FillFileSuite(std::uint64_t* table);
void FillZDLWriterSuite(std::uint64_t* table);
void FillTLFWriterSuite(std::uint64_t* table);
void FillXmlTreeSuite(std::uint64_t* table);
void FillJSXWriterSuite(std::uint64_t* table);

template <class Fn>
std::uint64_t ProcedureWord(Fn procedure) {
  return reinterpret_cast<std::uint64_t>(procedure);
}

}  // namespace tervalo
