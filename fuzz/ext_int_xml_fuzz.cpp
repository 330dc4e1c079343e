// External-interface XML from the player: parsing it must end cleanly, and what was read must write
// back as XML that reads to the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_host.h"
#include "lumapage/external_interface_utils.h"
#include "tessaryn/session.h"

using lumapage::IExternalInterfaceUtils;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!lumapage::fuzzing::StartHost() || size == 0) return 0;
  static const Ref<IExternalInterfaceUtils> utils = UtilsBoss::QueryUtils<IExternalInterfaceUtils>();
  if (!utils) std::abort();
  // The first byte picks the kind of text, the rest is the text.
  const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    auto invocation = utils->ParseInvocationXML(xml);
    if (!invocation) return 0;
    auto written = utils->InvocationToXML(invocation->name, invocation->arguments);
    if (!written) std::abort();
    auto again = utils->ParseInvocationXML(*written);
    if (!again || utils->InvocationToXML(again->name, again->arguments) != written) std::abort();
  } else {
    auto value = utils->ParseValueXML(xml);
    if (!value) return 0;
    auto written = utils->ValueToXML(value->get());
    if (!written) std::abort();
    auto again = utils->ParseValueXML(*written);
    if (!again || utils->ValueToXML(again->get()) != written) std::abort();
  }
  return 0;
}
