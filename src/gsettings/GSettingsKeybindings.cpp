/*
 * Finds the key combinations that a desktop's window manager has taken through GSettings. The
 * manager's name selects a list of schemas, their string and string-list keys are read, and each
 * text that parses as an accelerator becomes a binding, which heldBy() labels for display. GLib
 * hands out references that the caller must release, so small deleters tie them to unique_ptr.
 */
#include "GSettingsKeybindings.h"

#include "keys/Accelerator.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace movlet {

namespace {

constexpr std::string_view gnomeSchemas[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
};
constexpr std::string_view cinnamonSchemas[] = {
    "org.cinnamon.desktop.keybindings.wm",
    "org.cinnamon.muffin.keybindings",
    "org.cinnamon.desktop.keybindings.media-keys",
};
constexpr std::string_view mateSchemas[] = {
    "org.mate.Marco.global-keybindings",
    "org.mate.Marco.window-keybindings",
    "org.mate.SettingsDaemon.plugins.media-keys",
};

// GLib releases each kind of object with its own function, hence one deleter per kind. unique_ptr
// does not call a deleter for null, so none of them checks for it.
struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SchemaDeleter {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct SchemaKeyDeleter {
    void operator()(GSettingsSchemaKey* key) const { g_settings_schema_key_unref(key); }
};
struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct StringsDeleter {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};

// Only `text` is lowered, so `word` must be passed in lower case: "GNOME Shell" contains "gnome
// shell", but nothing would ever contain "Mutter".
bool contains(std::string_view text, std::string_view word)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// The accelerator texts of one key: a string, or a list of strings.
std::vector<std::string> accelerators(GVariant* value)
{
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        return {g_variant_get_string(value, nullptr)};
    }
    std::vector<std::string> texts;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        for (gsize i = 0; i < g_variant_n_children(value); ++i) {
            const std::unique_ptr<GVariant, VariantDeleter> child(g_variant_get_child_value(value, i));
            // Copies the text, which belongs to the variant, before `child` drops its reference.
            texts.emplace_back(g_variant_get_string(child.get(), nullptr));
        }
    }
    return texts;
}

} // namespace

std::vector<GSettingsKeybindings::Binding> GSettingsKeybindings::read(std::span<const std::string_view> schemas)
{
    std::vector<Binding> bindings;
    // Nothing at all when no schema is installed on this system.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) {
        return bindings;
    }
    for (const std::string_view id : schemas) {
        // Looked up first because g_settings_new() would end the process for a schema that is not
        // installed, while a null result here is simply skipped. TRUE extends the search to the
        // parent sources.
        const std::unique_ptr<GSettingsSchema, SchemaDeleter> schema(
            g_settings_schema_source_lookup(source, std::string(id).c_str(), TRUE));
        if (!schema) {
            continue;
        }
        // The null arguments select the default backend and the schema's own path. A schema added
        // to the lists above must therefore have a fixed path; a relocatable one cannot be opened
        // this way.
        const std::unique_ptr<GSettings, GObjectDeleter> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
        const std::unique_ptr<gchar*, StringsDeleter> keys(g_settings_schema_list_keys(schema.get()));
        // The key list ends with a null pointer, which stops the loop.
        for (gchar** key = keys.get(); *key; ++key) {
            const std::unique_ptr<GSettingsSchemaKey, SchemaKeyDeleter> info(g_settings_schema_get_key(schema.get(), *key));
            const GVariantType* type = g_settings_schema_key_get_value_type(info.get());
            // Decided from the schema's declared type before the value is read, so numbers,
            // booleans and other types are passed over.
            if (!g_variant_type_equal(type, G_VARIANT_TYPE_STRING) && !g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
                continue;
            }
            const std::unique_ptr<GVariant, VariantDeleter> value(g_settings_get_value(settings.get(), *key));
            for (const std::string& text : accelerators(value.get())) {
                // Texts are judged one by one: a list of three with one that does not parse still
                // gives two bindings.
                if (const auto combo = Accelerator::parse(text)) {
                    bindings.push_back({*combo, std::string(id), *key});
                }
            }
        }
    }
    return bindings;
}

// The result points into the constant arrays above, so it stays valid for the whole run. An
// unknown manager gets an empty span, which makes read() return no bindings.
std::span<const std::string_view> GSettingsKeybindings::schemasOf(std::string_view windowManagerName)
{
    // Muffin calls itself "Mutter (Muffin)": asked first.
    if (contains(windowManagerName, "muffin")) {
        return cinnamonSchemas;
    }
    if (contains(windowManagerName, "mutter") || contains(windowManagerName, "gnome shell")) {
        return gnomeSchemas;
    }
    if (contains(windowManagerName, "marco")) {
        return mateSchemas;
    }
    return {};
}

std::vector<DesktopShortcut> GSettingsKeybindings::heldBy(const std::string& windowManagerName)
{
    std::vector<DesktopShortcut> held;
    // The label leaves out the schema. A key with two accelerators gives two entries with the same
    // label but different combos.
    for (const Binding& binding : read(schemasOf(windowManagerName))) {
        held.push_back({binding.combo, windowManagerName + ": " + binding.key});
    }
    return held;
}

} // namespace movlet
