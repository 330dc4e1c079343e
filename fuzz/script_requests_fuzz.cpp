// Script requests from anywhere, run against a small document: each request must answer a value or
// one error with its message, and the document must close cleanly after them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "document/json_loader.h"
#include "fuzz_host.h"
#include "scripting/script_dispatcher.h"
#include "tessaryn/host_database.h"

namespace {

using ojson = nlohmann::ordered_json;

// Offers requests one item of several kinds, each with an id, and a second page for the button's
// next-page action to reach. It has to load: the target aborts if it does not.
constexpr std::string_view kDocument = R"({"page": {"width": 400, "height": 300}, "spreads": [
  {"pages": [{"items": [
    {"type": "rect", "id": "logo", "x": 10, "y": 10, "width": 80, "height": 40, "fill": "#c02020"},
    {"type": "text", "id": "story", "x": 10, "y": 60, "width": 200, "height": 80, "paragraphs": [
      {"runs": [{"text": "Hello", "font": "Liberation Sans", "size": 12}]}]},
    {"type": "button", "id": "go", "states": {"up": [{"type": "rect", "x": 0, "y": 0, "width": 9, "height": 9}]},
     "actions": [{"on": "release", "do": "next-page"}]},
    {"type": "states", "id": "slides", "states": [{"name": "a", "items": []}, {"name": "b", "items": []}]}]}]},
  {"pages": [{"items": []}]}]})";

// Files that requests name stay in the scratch folder: a bare name, nothing above or beside it.
bool NamesOnlyScratchFiles(const ojson& value) {
  // Walks the whole value, since a file name may sit at any depth. {"file": "a.png"} passes and
  // {"file": "../a.png"} fails on its slash; a "file" that is not a string is searched like any
  // other member.
  if (value.is_array()) {
    for (const ojson& element : value)
      if (!NamesOnlyScratchFiles(element)) return false;
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (key == "file" && member.is_string()) {
        const std::string name = member.get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
      }
      if (!NamesOnlyScratchFiles(member)) return false;
    }
  }
  return true;
}

// Accepts exactly two shapes: "value" alone, or an integer "error" with a message that is not
// empty. {"value": 1, "message": "x"} fails because it has two members.
bool IsAnswer(const ojson& answer) {
  if (!answer.is_object() || answer.size() == 0) return false;
  if (answer.contains("value")) return answer.size() == 1;
  // The contains checks come first because reading a missing key of a const object with [] is
  // undefined.
  return answer.contains("error") && answer["error"].is_number_integer() && answer.contains("message") &&
         answer["message"].is_string() && !answer["message"].get<std::string>().empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!lumapage::fuzzing::StartHost()) return 0;
  // Loaded once and shared by the dispatchers of all inputs; if loading fails, every input returns
  // early.
  static host::ScriptElements elements;
  static const bool loaded = bool(host::LoadScriptElements(elements));
  if (!loaded) return 0;
  // With exceptions turned off, malformed text yields a discarded value instead of a throw.
  ojson requests = ojson::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (requests.is_discarded() || !NamesOnlyScratchFiles(requests)) return 0;
  // A single request is run as a list of one.
  if (!requests.is_array()) requests = ojson::array({requests});

  // A new document for each input, so edits made by one input cannot change the outcome of the
  // next.
  auto opened = host::LoadJSONDocumentText(kDocument, lumapage::fuzzing::ScratchFolder() / "requests.json");
  if (!std::holds_alternative<host::LoadedDocument>(opened)) std::abort();
  IDataBase* document = std::get<host::LoadedDocument>(opened).database;
  {
    // The inner block destroys the dispatcher before CloseDocument closes the database it was
    // given.
    host::ScriptDispatcher dispatcher(elements, document, lumapage::fuzzing::ScratchFolder());
    // The requests share one dispatcher and document, so a later one meets the changes of those
    // before it.
    for (const ojson& request : requests)
      if (!IsAnswer(dispatcher.Run(request))) std::abort();
  }
  host::CloseDocument(document);
  return 0;
}
