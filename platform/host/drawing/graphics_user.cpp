/*
 * Provides one shared GRUser, made on first use with DRW's lookup procedure.
 */
#include "tessaryn/graphics_user.h"

#include "drw/drw_library.h"

GRUser::GRUser() : lookup_(&DRWLookupProcedure) {}

GRUser& GRUser::Instance() {
  static GRUser user;
  return user;
}
