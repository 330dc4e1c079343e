#include "priv_attrs.h"

#include <charconv>

#include "suites.h"
#include "tervalo/suites.h"

namespace tervalo {
namespace {

void AppendEncoded(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '%')
      out += "%25";
    else if (c == '&')
      out += "%26";
    else if (c == '=')
      out += "%3D";
    else
      out += c;
  }
}

bool Decoded(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= text.size()) return false;
    auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (error != std::errc() || end != text.data() + i + 3) return false;
    out += static_cast<char>(value);
    i += 2;
  }
  return true;
}

TervaloError* SetPrivAttr(TervaloPrivAttrs* set, std::uint64_t, std::uint64_t, const char* name,
                          const char* value) {
  Gate gate(kTervaloPrivAttrsSuite, kTervaloSetPrivAttr);
  if (gate.failure()) return gate.failure();
  if (!PrivAttrsSets().Has(set)) return Failure(Fault::kBadArgument, "unknown private attributes");
  if (!name) return Failure(Fault::kBadArgument, "a private attribute needs a name");
  std::string text = value ? value : "";
  for (auto& [known, old] : set->pairs)
    if (known == name) {
      old = std::move(text);
      return gate.Answer(nullptr);
    }
  set->pairs.emplace_back(name, std::move(text));
  return gate.Answer(nullptr);
}

}  // namespace

Registry<TervaloPrivAttrs>& PrivAttrsSets() {
  static Registry<TervaloPrivAttrs> sets;
  return sets;
}

ScopedPrivAttrs::ScopedPrivAttrs() : set_(std::make_unique<TervaloPrivAttrs>()) {
  PrivAttrsSets().Add(set_.get());
}
ScopedPrivAttrs::~ScopedPrivAttrs() { PrivAttrsSets().Remove(set_.get()); }

std::string EncodePairs(const TervaloPrivAttrs& set) {
  std::string out;
  for (const auto& [name, value] : set.pairs) {
    if (!out.empty()) out += '&';
    AppendEncoded(out, name);
    out += '=';
    AppendEncoded(out, value);
  }
  return out;
}

bool DecodePairs(std::string_view text, TervaloPrivAttrs& set) {
  while (!text.empty()) {
    std::size_t amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return false;
    std::string name, value;
    if (!Decoded(pair.substr(0, equals), name) || !Decoded(pair.substr(equals + 1), value)) return false;
    set.pairs.emplace_back(std::move(name), std::move(value));
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
  return true;
}

void FillPrivAttrsSuite(std::uint64_t* table) { table[kTervaloSetPrivAttr] = ProcedureWord(&SetPrivAttr); }

}  // namespace tervalo
