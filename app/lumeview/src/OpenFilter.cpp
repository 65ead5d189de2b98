// glib names a field "signals", which Qt defines as a keyword: glib comes first.
// clang-format off
#include <vips/vips.h>
// clang-format on

#include "lumeview/OpenFilter.h"

#include <QStringList>

#include "lumeimaging/Picture.h"
#include "lumeview/ViewCatalog.h"

namespace lumeview {

namespace {

// One entry per file loader ("jpegload" gives "JPEG (*.jpg *.jpeg ...)");
// the loaders from memory and from streams carry the same suffixes.
void* AddLoader(void* loaderClass, void* entries, void*) {
    auto* foreign = static_cast<VipsForeignClass*>(loaderClass);
    const QString nickname = QString::fromUtf8(VIPS_OBJECT_CLASS(foreign)->nickname);
    if (!nickname.endsWith("load") || foreign->suffs == nullptr || foreign->suffs[0] == nullptr) return nullptr;
    QStringList patterns;
    for (const char* const* suffix = foreign->suffs; *suffix != nullptr; ++suffix) {
        patterns << "*" + QString::fromUtf8(*suffix);
    }
    const QString name = nickname.chopped(4).toUpper();
    static_cast<QStringList*>(entries)->append(QString("%1 (%2)").arg(name, patterns.join(' ')));
    return nullptr;
}

}  // namespace

QString OpenFilter() {
    lumeimaging::Picture starter;  // starts libvips before its loaders are listed
    QStringList entries;
    vips_foreign_map("VipsForeignLoad", AddLoader, &entries, nullptr);
    entries.removeDuplicates();
    entries.sort(Qt::CaseInsensitive);
    entries.prepend(CastText(9, 366) + " (*.pj1)");
    entries.append(CastText(9, 365) + " (*)");
    return entries.join(";;");
}

}  // namespace lumeview
