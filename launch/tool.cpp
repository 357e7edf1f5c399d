/*
 * Joins folder and file names into tool paths by plain appending, with the separator the caller
 * passes and no look at the file system.
 */
#include "launch/tool.h"

namespace ashveil {

std::string ToolPath(const std::string& application_folder,
                     std::string_view separator, std::string_view file_name) {
  // With "/games" and "/" this gives "/games/distr", and the file name follows another separator.
  std::string path = ToolsFolderPath(application_folder, separator);
  path.append(separator);
  path.append(file_name);
  return path;
}

std::string ToolsFolderPath(const std::string& application_folder,
                            std::string_view separator) {
  std::string path = application_folder;
  path.append(separator);
  path.append(kToolsFolder);
  return path;
}

std::string ToolRelativePath(const Tool& tool, std::string_view separator) {
  std::string path(kToolsFolder);
  path.append(separator);
  path.append(tool.file_name);
  return path;
}

}  // namespace ashveil
