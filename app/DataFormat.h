// The data format reference: every loadable type with its fields, their types and defaults, and
// its operations, then the model and sound names, written from the type registry.
#pragma once

#include <string>
#include <vector>

namespace fw::app {

/// The reference as Markdown (docs/data-format.md is this text), with the templates found in
/// `dataDir`.
std::string DataFormatText(const std::string& dataDir);
/// The JSON Schema of a data file (a template or a data asset), from the same registry.
std::string DataSchemaText();

/// A template of the asset folder and what it is for (its file's "about").
struct Template {
  std::string name;  // "templates/rooms/Wall"
  std::string about;
};
std::vector<Template> Templates(const std::string& dataDir);

}  // namespace fw::app
