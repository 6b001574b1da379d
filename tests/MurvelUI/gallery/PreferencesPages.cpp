/*
 * Renders the preference components to PNG files, once for each gallery variant. rowsForm builds a
 * vertical form of three groups plus a note and a gap, and PreferencesLayout wraps it; a
 * PreferencesPaneLayout with four panes is built next to it. save forces the variant's colour
 * scheme and type size on the finished widget, lays it out in two passes and writes a 2x image
 * whose name ends in the variant's suffix. The login items come from main, so their states match
 * the other pages. Failures are collected, so one unwritten file does not stop the rest.
 */
#include "PreferencesPages.hpp"

#include "MurvelUI/Brand/MurvelBrand.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/BrandFocusRing.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelStack.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Preferences/PreferencesChoiceMenu.hpp"
#include "MurvelUI/Preferences/PreferencesDestructiveLabel.hpp"
#include "MurvelUI/Preferences/PreferencesField.hpp"
#include "MurvelUI/Preferences/PreferencesGap.hpp"
#include "MurvelUI/Preferences/PreferencesGroup.hpp"
#include "MurvelUI/Preferences/PreferencesLayout.hpp"
#include "MurvelUI/Preferences/PreferencesLoginRow.hpp"
#include "MurvelUI/Preferences/PreferencesNote.hpp"
#include "MurvelUI/Preferences/PreferencesPaneLayout.hpp"
#include "MurvelUI/Preferences/PreferencesStatusRow.hpp"
#include "MurvelUI/Preferences/PreferencesToggleRow.hpp"
#include "MurvelUI/Preferences/PreferencesValueRow.hpp"
#include "tests/MurvelUI/gallery/GalleryVariants.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <cstdio>
#include <functional>

using namespace MurvelUI;

namespace Gallery {

namespace {

// Here the widget itself is the hidden window, and the scheme and type size are set on it after it
// was built. The welcome pages' save sets them on a host before building instead.
bool save(QWidget& widget, const QString& folder, const QString& name, const Variant& variant) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    MurvelEnvironment::of(&widget)->setForcedColorScheme(variant.scheme);
    MurvelEnvironment::of(&widget)->setTypeSize(variant.size);
    // The width comes from the size hint. The height comes from heightForWidth at that width when
    // the widget supports it, so wrapping text is measured at the width actually used.
    const int width = widget.sizeHint().width();
    const auto height = [&] {
        return widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    };
    widget.resize(width, height());
    widget.show();
    // Pending layout events run after show(), and the widget is then measured again, because the
    // first height may come from an unsettled layout and would leave the image cut off or padded.
    QCoreApplication::processEvents();
    widget.resize(width, height());
    QCoreApplication::processEvents();
    // A 2x image at device pixel ratio 2 lets render() paint in points, for example 600x400 points
    // become 1200x800 pixels. The transparent fill clears the image, whose memory Qt leaves
    // uninitialised, so areas the widget does not paint stay clear.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image);
    // The variant's suffix tells the light, dark and large-text files apart, for example
    // preferences-rows-<suffix>.png.
    const QString file = folder + QLatin1Char('/') + name + QLatin1Char('-') + QLatin1String(variant.suffix) +
                         QStringLiteral(".png");
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Builds a fresh form of three groups 32 points apart, each added with the filling option. The
// three login rows show off, on and the refused state that main set up.
QWidget* rowsForm(LoginItem& loginOff, LoginItem& loginOn, LoginItem& loginRefused) {
    auto* form =
        new MurvelStack(MurvelStackLayout::Axis::vertical, 32, MurvelStackLayout::Alignment::leading);
    form->setFillsWidth(true);

    auto* general = new PreferencesGroup(QStringLiteral("PreferencesGroup with rows"));
    general->addRow(new PreferencesLoginRow(loginOff));
    general->addRow(new PreferencesLoginRow(loginOn));
    general->addRow(new PreferencesLoginRow(loginRefused));
    general->addRow(new PreferencesToggleRow(QStringLiteral("PreferencesToggleRow with a note"),
                                             QStringLiteral("The note is the switch's hint."), true));
    general->addRow(new PreferencesRow(
        QStringLiteral("PreferencesRow, key caps"), QStringLiteral("Change it in the search panel."), false,
        new KeyCaps({QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("K")})));
    // plans[0] is the menu's current value, and the lambda turns each option into its label, here
    // the string unchanged.
    const std::vector<QString> plans = {QStringLiteral("Germany (+49)"), QStringLiteral("Austria (+43)"),
                                        QStringLiteral("Other: only numbers with +")};
    general->addRow(
        new PreferencesRow(QStringLiteral("PreferencesChoiceMenu"),
                           QStringLiteral("For numbers saved without + and the country code."), true,
                           PreferencesChoiceMenu::make<QString>(QStringLiteral("Country code"), plans[0],
                                                                plans, [](const QString& s) { return s; })));
    general->addRow(
        new PreferencesValueRow(QStringLiteral("PreferencesValueRow"), QStringLiteral("1.0 (42)")));
    form->stack()->addWidget(general, MurvelStackLayout::Options::filling());
    form->stack()->addWidget(
        new PreferencesNote(QStringLiteral("PreferencesNote: a note under a group, in the "
                                           "secondary colour, wrapping as it needs.")),
        MurvelStackLayout::Options::filling());
    form->stack()->addWidget(new PreferencesGap, MurvelStackLayout::Options::filling());

    auto* status = new PreferencesGroup(QStringLiteral("PreferencesStatusRow"));
    status->addRow(
        new PreferencesStatusRow(PreferencesStatus::good, QStringLiteral("good, no detail"), std::nullopt));
    status->addRow(
        new PreferencesStatusRow(PreferencesStatus::info, QStringLiteral("info"),
                                 QStringLiteral("A detail under the title, which makes it semibold.")));
    status->addRow(
        new PreferencesStatusRow(PreferencesStatus::warning, QStringLiteral("warning, with an action"),
                                 QStringLiteral("No sync folder is set or it cannot be reached."), true,
                                 new MurvelButton(QStringLiteral("Choose Sync Folder\u2026"))));
    status->addRow(
        new PreferencesStatusRow(PreferencesStatus::waiting, QStringLiteral("waiting"), std::nullopt));
    form->stack()->addWidget(status, MurvelStackLayout::Options::filling());

    auto* fields = new PreferencesGroup(QStringLiteral("PreferencesField, detail field, destructive label"));
    // Three fields separated by gaps: one with text, a detail field showing only a placeholder,
    // and a third with text.
    auto* field = new PreferencesField;
    field->lineEdit()->setText(QStringLiteral("A preference field"));
    auto* detail = PreferencesField::detailField();
    detail->lineEdit()->setPlaceholderText(QStringLiteral("A detail field"));
    auto* focused = new PreferencesField;
    focused->lineEdit()->setText(QStringLiteral("A third field"));
    fields->addRow(field);
    fields->addRow(new PreferencesGap);
    fields->addRow(detail);
    fields->addRow(new PreferencesGap);
    fields->addRow(focused);
    auto* destructive = new MurvelText(QStringLiteral("Remove all synced settings"));
    // apply restyles a MurvelText that already exists, and the label then goes into the group like
    // any other row.
    PreferencesDestructiveLabel::apply(destructive);
    fields->addRow(new PreferencesGap);
    fields->addRow(destructive);
    form->stack()->addWidget(fields, MurvelStackLayout::Options::filling());
    return form;
}

} // namespace

bool renderPreferencesPages(const QString& folder, LoginItem& loginOff, LoginItem& loginOn,
                            LoginItem& loginRefused) {
    bool ok = true;
    // Both layouts are stack objects built anew in each pass, so every variant starts from widgets
    // that have never been shown under another scheme or size. Each `save(...) && ok` calls save
    // first, so a failed write does not skip the ones after it.
    for (const Variant& variant : variants) {
        PreferencesLayout layout(brand, QStringLiteral("PreferencesLayout"),
                                 rowsForm(loginOff, loginOn, loginRefused));
        ok = save(layout, folder, QStringLiteral("preferences-rows"), variant) && ok;

        // Four panes with ids 1 to 4: only Sync has the extra text, and only the long-titled pane
        // has its own colour.
        const QList<PreferencesPane> panes = {
            {1, QStringLiteral("General"), QStringLiteral("gearshape"), std::nullopt, std::nullopt},
            {2, QStringLiteral("Shortcut"), QStringLiteral("magnifyingglass"), std::nullopt, std::nullopt},
            {3, QStringLiteral("Sync"), QStringLiteral("clock"), QStringLiteral("Data"), std::nullopt},
            {4, QStringLiteral("A pane title far too long for the list"), QStringLiteral("info.circle"),
             std::nullopt, MurvelColor(QColor(184, 80, 0))},
        };
        // 1 is the General pane's id. The callback ignores the value it is given, so whatever pane
        // it builds content for, the content is the same single group.
        PreferencesPaneLayout panesLayout(brand, panes, 1, [](const QVariant&) {
            auto* group = new PreferencesGroup(QStringLiteral("PreferencesPaneLayout"));
            group->addRow(
                new PreferencesToggleRow(QStringLiteral("A switch in a pane"), std::nullopt, false));
            return group;
        });
        ok = save(panesLayout, folder, QStringLiteral("preferences-panes"), variant) && ok;
    }
    return ok;
}

} // namespace Gallery
