#include "tessaryn/file.h"

bool WDirectoryUtility::Walk(OnSysFileFunction& function, Filter* filter) {
  for (const TsFile& folder : folders_)
    for (const TsFile& file : FileUtils::ListFolder(folder))
      if ((!filter || filter->Accept(file)) && !function.OnFile(file)) return false;
  return true;
}
