/*
 * Pairs a UID with the database that gives it meaning, singly as a UIDRef or as an ordered UIDList
 * that shares one database. The list stores bare UIDs and GetRef joins the database back on, so
 * its entries have to belong to the database the list was given. Both hold the database as a plain
 * pointer and own neither it nor the objects named.
 */
#pragma once
// UIDs name the persistent objects of one database.

#include <cstdint>
#include <span>
#include <vector>

#include "tessaryn/ids.h"

class IDataBase;
class IKXUnknown;

using UID = TypedID<struct UIDTag>;
inline constexpr UID kInvalidUID{0};

struct UIDRef {
  IDataBase* database = nullptr;
  UID uid = kInvalidUID;

  static const UIDRef gNull;

  IDataBase* GetDataBase() const { return database; }
  UID GetUID() const { return uid; }
  bool IsValid() const { return database != nullptr && uid != kInvalidUID; }
  bool operator==(const UIDRef&) const = default;
  // The interface `iid` of the live boss of this UID, or an empty handle.
  IKXUnknown* Instantiate(InterfaceID iid) const;
};
inline const UIDRef UIDRef::gNull{};

// UIDs of one database, in order.
class UIDList {
 public:
  UIDList() = default;
  explicit UIDList(IDataBase* database) : database_(database) {}
  UIDList(IDataBase* database, std::vector<UID> uids) : database_(database), uids_(std::move(uids)) {}
  // The UID goes in unchecked: a list built from gNull has size 1 and holds kInvalidUID, so
  // empty() is false.
  explicit UIDList(const UIDRef& ref) : database_(ref.database) { uids_.push_back(ref.uid); }

  IDataBase* GetDataBase() const { return database_; }
  // Leaves the UIDs as they are, so the same numbers are then read as UIDs of the new database.
  void SetDataBase(IDataBase* database) { database_ = database; }
  std::size_t size() const { return uids_.size(); }
  bool empty() const { return uids_.empty(); }
  UID operator[](std::size_t i) const { return uids_[i]; }
  UIDRef GetRef(std::size_t i) const { return {database_, uids_[i]}; }
  void push_back(UID uid) { uids_.push_back(uid); }
  void Append(UID uid) { uids_.push_back(uid); }
  void Insert(std::size_t at, UID uid) { uids_.insert(uids_.begin() + std::ptrdiff_t(at), uid); }
  void Remove(std::size_t at) { uids_.erase(uids_.begin() + std::ptrdiff_t(at)); }
  void clear() { uids_.clear(); }
  // The position of `uid`, or -1.
  std::ptrdiff_t Location(UID uid) const;
  bool Contains(UID uid) const { return Location(uid) >= 0; }
  auto begin() const { return uids_.begin(); }
  auto end() const { return uids_.end(); }
  const std::vector<UID>& Values() const { return uids_; }
  bool operator==(const UIDList&) const = default;

 private:
  IDataBase* database_ = nullptr;
  std::vector<UID> uids_;
};
