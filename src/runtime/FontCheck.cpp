#include "runtime/FontCheck.hpp"

#include <glib-object.h>
#include <pango/pangocairo.h>

#include <strings.h>

namespace rt {

bool hasFontFamily(const std::string& family) {
    // A private font map: listing families leaves the shared default map untouched.
    PangoFontMap* map = pango_cairo_font_map_new();
    if (!map) return false;
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(map, &families, &n);
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
        found = strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
    g_free(families);
    g_object_unref(map);
    return found;
}

} // namespace rt
