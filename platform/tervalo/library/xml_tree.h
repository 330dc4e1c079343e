#pragma once
// The XML of one document as a list of elements in document order.

#include <string_view>

#include "common.h"

namespace tervalo {

// Parses the document and answers the tree's handle in *tree.
TervaloError* MakeXmlTree(std::string_view text, void** tree);

}  // namespace tervalo
