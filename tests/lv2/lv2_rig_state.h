/*
 * Plays the host for a plug-in that needs URIs turned into numbers and a place to keep its state.
 * UridMap hands out the numbers, and a StateText holds one saved value as text together with its
 * key and type. Saving passes through storeState and restoring through retrieveState, both
 * reaching their StateText through the opaque handle.
 */
#pragma once

// The host side of URIDs and of the state interface, for velto_lv2_rig.

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lv2_rig
{
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    // Index 0 is taken in advance because LV2 reserves URID 0, so the first URI mapped gets 1.
    std::vector<std::string> uris{""};

    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto* self = static_cast<UridMap*>(handle);
        const auto found = self->ids.find(uri);
        if (found != self->ids.end())
            return found->second;
        self->uris.emplace_back(uri);
        const auto id = static_cast<LV2_URID>(self->uris.size() - 1);
        self->ids[uri] = id;
        return id;
    }
    static const char* unmap(LV2_URID_Unmap_Handle handle, LV2_URID id)
    {
        auto* self = static_cast<UridMap*>(handle);
        return id < self->uris.size() ? self->uris[id].c_str() : nullptr;
    }
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StateText
{
    std::string text;
    // Must be set before a restore, since retrieveState answers no other key.
    LV2_URID key = 0;
    LV2_URID type = 0;
};

inline LV2_State_Status storeState(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                   uint32_t type, uint32_t)
{
    auto* state = static_cast<StateText*>(handle);
    state->key = key;
    state->type = type;
    state->text.assign(static_cast<const char*>(value), size);
    // Drops the terminator that retrieveState counts again: four bytes "abc\0" are kept as three
    // characters and returned as size 4.
    while (!state->text.empty() && state->text.back() == '\0')
        state->text.pop_back();
    return LV2_STATE_SUCCESS;
}

inline const void* retrieveState(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                 uint32_t* flags)
{
    auto* state = static_cast<StateText*>(handle);
    if (key != state->key)
        return nullptr;
    *size = state->text.size() + 1;
    *type = state->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return state->text.c_str();
}
} // namespace lv2_rig
