/*
 * Holds what a responder learns about a document signal: one interface names the signal, the other
 * carries the document, the kind and the recorded versions. Set has to run before the signal is
 * handed out, since until then the document is a default UIDRef and the version map is empty.
 */
#pragma once
// Inside the host only: the signal manager that responders of an opened document are handed.

#include <map>

#include "tessaryn/conversion.h"

namespace host {

class SignalManager final : public CKXUnknown<ISignalMgr> {
 public:
  explicit SignalManager(IBoss* boss) : CKXUnknown(boss) {}
  SignalID GetSignal() const override { return kDocumentOpenedSignal; }
};

class DocumentSignalData final : public CKXUnknown<IDocumentSignalData> {
 public:
  explicit DocumentSignalData(IBoss* boss) : CKXUnknown(boss) {}
  void Set(UIDRef document, DocumentSignalKind kind, std::map<PluginID, VersionID> versions) {
    document_ = document;
    kind_ = kind;
    versions_ = std::move(versions);
  }
  UIDRef GetDocument() const override { return document_; }
  DocumentSignalKind GetSignalKind() const override { return kind_; }
  // A plug-in without a recorded version yields nullopt, so it can't be confused with one recorded
  // as zero.
  std::optional<VersionID> GetPluginVersion(PluginID plugin) const override {
    auto found = versions_.find(plugin);
    return found == versions_.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  UIDRef document_;
  DocumentSignalKind kind_ = DocumentSignalKind::kOpen;
  std::map<PluginID, VersionID> versions_;
};

}  // namespace host
