// libxkbcommon's keymap compiler and registry, with its log messages caught for the error.
#include "vesktool/xkb_keys.h"

#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbregistry.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace vesktool {
namespace {

// The messages of one compilation, kept with the context (its user data).
struct Messages {
    std::vector<std::string> lines;
};

void catch_message(xkb_context* ctx, xkb_log_level level, const char* format, va_list args) {
    if (level > XKB_LOG_LEVEL_ERROR) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return;
    static_cast<Messages*>(xkb_context_get_user_data(ctx))->lines.push_back(line.substr(start));
}

// The character of a key at one level; 0 when it has no single symbol with a character.
char32_t character_at(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    int n = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms);
    return n == 1 ? char32_t(xkb_keysym_to_utf32(syms[0])) : 0;
}

struct ContextFree {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapFree {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct RegistryFree {
    void operator()(rxkb_context* c) const { rxkb_context_unref(c); }
};

}  // namespace

XkbKeys read_xkb_keys(const std::string& layout, const std::string& variant) {
    XkbKeys r;
    // Names from the environment (XKB_DEFAULT_OPTIONS and the like) would change the keys.
    std::unique_ptr<xkb_context, ContextFree> ctx(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!ctx) {
        r.error = "libxkbcommon: no context";
        return r;
    }
    Messages messages;
    xkb_context_set_user_data(ctx.get(), &messages);
    xkb_context_set_log_level(ctx.get(), XKB_LOG_LEVEL_ERROR);
    xkb_context_set_log_fn(ctx.get(), catch_message);
    xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
    std::unique_ptr<xkb_keymap, KeymapFree> keymap(
        xkb_keymap_new_from_names(ctx.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        r.error = "libxkbcommon: ";
        if (messages.lines.empty()) r.error += "the keymap does not compile";
        else r.error += messages.lines.front();
        if (messages.lines.size() > 1) r.error += " (" + messages.lines.back() + ")";
        return r;
    }
    for (size_t k = 0; k < BODY_KEYS; ++k) {
        xkb_keycode_t key = xkb_keymap_key_by_name(keymap.get(), body_keys()[k].xkb_name);
        if (key == XKB_KEYCODE_INVALID) continue;
        r.keys[k].unshifted = character_at(keymap.get(), key, 0);
        bool one_level = xkb_keymap_num_levels_for_key(keymap.get(), key, 0) < 2;
        r.keys[k].shifted = character_at(keymap.get(), key, one_level ? 0 : 1);
    }
    r.ok = true;
    return r;
}

XkbVariants xkb_variants(const std::string& layout) {
    XkbVariants r;
    std::unique_ptr<rxkb_context, RegistryFree> ctx(
        rxkb_context_new(RXKB_CONTEXT_LOAD_EXOTIC_RULES));
    if (!ctx || !rxkb_context_parse_default_ruleset(ctx.get())) {
        r.error = "libxkbregistry: the evdev rules' registry could not be read";
        return r;
    }
    for (rxkb_layout* l = rxkb_layout_first(ctx.get()); l; l = rxkb_layout_next(l)) {
        if (layout != rxkb_layout_get_name(l)) continue;
        const char* variant = rxkb_layout_get_variant(l);
        const char* description = rxkb_layout_get_description(l);
        XkbVariant v{variant ? variant : "", description ? description : ""};
        if (v.variant.empty()) r.list.insert(r.list.begin(), v);
        else r.list.push_back(v);
    }
    r.ok = true;
    return r;
}

}  // namespace vesktool
