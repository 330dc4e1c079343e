#pragma once
// Inside the host only: the flattener styles that an application database starts with.

namespace host {
class DataBase;
namespace drawing {

// The high, medium and low resolution defaults, when the workspace has no style yet.
void SeedFlattenerStyles(DataBase& database);
// The script element of the styles' collection, as resource files declare theirs.
const char* FlattenerStyleScriptElementsJSON();

}  // namespace drawing
}  // namespace host
