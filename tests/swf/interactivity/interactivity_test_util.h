#pragma once
// A running host, an interactivity manager over a small document, and its description read back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "swf/interactivity/interactivity_manager.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"

namespace lumapage::testing {

// One element of the description as read back.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Element> children;

  std::optional<std::string> Attr(std::string_view key) const;
  // The names and values in order, as "name=value" joined by spaces.
  std::string AttributeText() const;
  const Element* Child(std::string_view childName) const;
  std::vector<std::string> ChildNames() const;
};
Element ParseXML(std::span<const std::uint8_t> bytes);

class InteractivityTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The export preferences of the manager: the session's, with no transition, book or preloader.
  Ref<ISWFExportPreferences> Preferences();
  // A manager over every spread of the document.
  GraphicsSmartPtr<LumoInteractivityManagerImpl> Manager(IDataBase* document, AssetManager* assets = nullptr);
  GraphicsSmartPtr<LumoInteractivityManagerImpl> Manager(const UIDList& listed,
                                                         AssetManager* assets = nullptr);
  Element Describe(LumoInteractivityManagerImpl& manager, const DescriptionOptions& options = {});

  Ref<ICommand> carrier_;
};

UIDList Spreads(IDataBase* document);
// The item's page: its spread's page 0 unless it lies on another.
UIDRef PageOfSpread(IDataBase* document, std::int32_t spread, std::int32_t page = 0);

}  // namespace lumapage::testing
