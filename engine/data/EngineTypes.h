// Makes every engine component and asset type loadable from data by its type name.
#pragma once

namespace fw {
void RegisterEngineTypes();
}
