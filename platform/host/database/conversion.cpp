/*
 * Brings stored objects, still plain bytes and class IDs, up to the versions their plug-ins now
 * use. StepsFrom gathers the conversions that apply to the recorded versions and sorts them; Apply
 * runs one of them over the whole list. After each step the caller's callback receives the changed
 * list, so that the next step can ask about the new classes. An empty string means success, any
 * other text is the reason of the failure.
 */
#include "tessaryn/conversion.h"

#include <algorithm>
#include <cstdio>

#include "../session/session_state.h"
#include "byte_stream.h"
#include "stored_object.h"

namespace host {

namespace {

// More than any provider needs; bounds a provider that answers nonsense.
constexpr std::int32_t kMaxConversions = 10000;

struct ConversionStep {
  Ref<IConversionProvider> provider;
  std::int32_t index;
  VersionID from;
  VersionID to;
};

std::vector<ConversionStep> StepsFrom(const std::map<PluginID, VersionID>& recorded) {
  std::vector<ConversionStep> steps;
  for (const auto& boss : ServiceProviders(kConversionService)) {
    auto provider = Query<IConversionProvider>(boss);
    if (!provider) continue;
    // A database that recorded no version holds no data of the plug-in.
    auto version = recorded.find(provider->GetPluginID());
    if (version == recorded.end()) continue;
    std::int32_t count = std::clamp(provider->CountConversions(), 0, kMaxConversions);
    for (std::int32_t index = 0; index < count; ++index) {
      VersionID from{-1, -1}, to{-1, -1};
      provider->GetVersionRange(index, from, to);
      // A range the provider left at {-1, -1} is skipped, and so is a step that starts below the
      // recorded version. One that starts exactly at that version is kept.
      if (from.major < 0 || from < version->second) continue;
      steps.push_back({provider, index, from, to});
    }
  }
  // Steps of different plug-ins are interleaved by version; with equal ranges the stable sort
  // keeps the order of providers and of their indexes.
  std::stable_sort(steps.begin(), steps.end(), [](const ConversionStep& a, const ConversionStep& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  return steps;
}

void Apply(const ConversionStep& step, IDataBase& database, std::vector<StoredObject>& objects) {
  IConversionProvider& provider = *step.provider;
  std::vector<ClassID> classes;
  classes.reserve(objects.size());
  for (auto& object : objects) {
    ConversionContext context{&database, object.uid, object.cls};
    auto& implementations = object.implementations;
    for (auto stored = implementations.begin(); stored != implementations.end();) {
      if (!provider.ShouldConvertImplementation(stored->id, context, step.index)) {
        ++stored;
        continue;
      }
      ByteStream in(stored->bytes);
      ByteStream out;
      // The result starts as the stored ID, so a provider that leaves it alone changes only the
      // bytes. An invalid result drops the implementation.
      ImplementationID result = stored->id;
      provider.ConvertImplementation(result, stored->id, context, step.index, &in, &out);
      if (!result.IsValid()) {
        stored = implementations.erase(stored);
        continue;
      }
      stored->id = result;
      stored->bytes = out.TakeBytes();
      ++stored;
    }
    ClassID cls = object.cls;
    if (provider.ShouldConvertClass(object.cls, context, step.index))
      provider.ConvertClass(cls, object.cls, context, step.index);
    classes.push_back(cls);
  }
  // Classes change only after the step, so that every question of the step sees the same classes.
  for (std::size_t i = 0; i < objects.size(); ++i) objects[i].cls = classes[i];
  // A provider removes an object by converting its class to an invalid one.
  std::erase_if(objects, [](const StoredObject& object) { return !object.cls.IsValid(); });
}

}  // namespace

std::string ConvertStoredObjects(IDataBase& database, std::vector<StoredObject>& objects,
                                 const std::map<PluginID, VersionID>& recorded,
                                 const std::function<void(const std::vector<StoredObject>&)>& stepDone) {
  for (const auto& step : StepsFrom(recorded)) {
    try {
      // A step that throws may leave some objects converted already, so the list is of no use
      // after a failure.
      Apply(step, database, objects);
    } catch (const std::exception& error) {
      return std::string("cannot be converted: ") + error.what();
    } catch (...) {
      return "cannot be converted";
    }
    stepDone(objects);
  }
  return {};
}

}  // namespace host
