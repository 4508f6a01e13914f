#pragma once
#include "platform/assets/DataAsset.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine {

// A data asset wrapping one serialised value. A concrete asset registers with the data asset
// as its base and describes the value through DescribeData:
//   PLATFORM_REGISTER(AdSettingsResource, Platform::DataAsset,
//                     VeltoEngine::SerializableWrapper<AdSettings>::DescribeData(f));
template <class T>
class SerializableWrapper : public Platform::DataAsset {
public:
    const T& _pData() const { return _data; }

    template <class Self>
    static void DescribeData(Platform::TypeBuilder<Self>& f) {
        f.Field("_data", &SerializableWrapper::_data);
    }

protected:
    // Set in the editor.
    T _data{};
};

}  // namespace VeltoEngine
