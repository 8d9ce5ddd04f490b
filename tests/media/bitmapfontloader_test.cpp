// The bitmap font loader: style words, groups queued as deferred fonts, base fonts marked default,
// the width and spacing factors, and elements without url or name.
#include "framework/media/bitmapfontloader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/base/xmlhelper.h"
#include "framework/media/bitmapfont.h"
#include "framework/platform/clock.h"
#include "tests/base/log_capture.h"
#include "tests/collector_root_support.h"

namespace {

using logcapture::Capture;
using logcapture::Logged;

TRegistryBitmapFontLoader* Loader() {
    // Fetches the loader registered for the "bitmapfont" resource type.
    return Cast<TRegistryBitmapFontLoader>(TRegistryLoader::GetResourceLoader("bitmapfont"));
}

class BitmapFontLoader : public RootedFixture {
protected:
    void SetUp() override {
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        SetCurrentFont(TFont::Fallback());
        // Clears the captured lines and the logger's last print record, then sends console output
        // to Capture. Logged then counts only this test's messages.
        logcapture::Clear();
        TLogger::lastPrintFunction = String();
        TLogger::lastPrintMode = 0;
        TLogger::SetConsoleWriter(&Capture);
    }
    void TearDown() override {
        // Detaches the capture writer, so nothing logged after the test lands in the capture.
        TLogger::SetConsoleWriter(nullptr);
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        SetCurrentFont(TFont::Fallback());
    }
    static TRegistryLoader* Reader() {
        // Relative url values resolve against the test fonts directory. A font's file therefore
        // becomes that directory plus the url.
        return (new TRegistryLoader())->SetBaseURI(String(OSTRAVEL_TEST_DATA) + "/fonts/");
    }
    static TData* Config(const std::string& xml) {
        // Parses the XML and turns its root element into configuration. A group yields null
        // because its fonts are queued instead.
        return Loader()->GetConfigFromXML(Reader(), TXmlHelper::CreateFromString(xml)->GetRootNode());
    }
    static TBitmapFont* Load(const std::string& xml) {
        return Cast<TBitmapFont>(Loader()->LoadFromConfig(Config(xml), "bitmapfont"));
    }
};

const std::string kFile = "url=\"DejaVuSansMono-subset.ttf\"";

TEST_F(BitmapFontLoader, StyleWordsChangeTheSmoothStart) {
    const struct {
        const char* flags;
        int32_t style;
    } cases[] = {
        {"BOLDFONT, NOSMOOTH", 1}, {"", 4},          {" italicfont ", 6},         {"BoldFont,BOLDFONT", 6},
        {"bogus, NOSMOOTH", 0},    {"NOSMOOTH,NOSMOOTH", -4},
    };
    // Styles start at 4, smooth. Each BOLDFONT adds 1, each ITALICFONT adds 2 and each NOSMOOTH
    // takes 4 off, counted per occurrence, ignoring case and blanks. So "BoldFont,BOLDFONT" gives
    // 4 + 1 + 1 = 6 and "NOSMOOTH,NOSMOOTH" gives 4 - 4 - 4 = -4; unknown words add nothing.
    for (const auto& c : cases) EXPECT_EQ(TRegistryBitmapFontLoader::StyleFromFlags(c.flags), c.style) << c.flags;
    TBitmapFont* font = Load("<bitmapfont name=\"Menu\" " + kFile + " size=\"12\" flags=\"BOLDFONT, NOSMOOTH\" />");
    ASSERT_NE(font, nullptr);
    // The name is lowercased, and the file keeps the full resolved path.
    EXPECT_EQ(font->FName, "menu");
    EXPECT_EQ(font->FSize, 12);
    EXPECT_EQ(font->FStyle, 1);
    EXPECT_EQ(font->FFile, String(OSTRAVEL_TEST_DATA) + "/fonts/DejaVuSansMono-subset.ttf");
    EXPECT_EQ(GetBitmapFont("menu", 12, 1), font);
    TBitmapFont* plain = Load("<bitmapfont name=\"plain\" " + kFile + " />");
    // An element without size or flags gives size 10 and the smooth style 4.
    EXPECT_EQ(plain->FStyle, 4);
    EXPECT_EQ(plain->FSize, 10);
}

TEST_F(BitmapFontLoader, GroupsQueueEachFontAndRegisterNothingThemselves) {
    TRegistryUnloadedResourceCollection* queue = TRegistryUnloadedResourceCollection::GetInstance();
    const std::string fonts = "<bitmapfont name=\"a\" " + kFile + " /><BitmapFont name=\"b\" " + kFile +
                              " size=\"8\" /><bitmapfont name=\"c\" " + kFile + " /><other name=\"d\" " + kFile + " />";
    // A group is named "bitmapfonts", by its name value or, without one, by its element name.
    for (const char* group : {"bitmapfonts", "fonts name=\"BitmapFonts\""}) {
        SCOPED_TRACE(group);
        TBitmapFontManager::_instance = nullptr;
        // toLoadCount is atomic; the difference counts the fonts this one group queued.
        const int32_t before = queue->toLoadCount.load();
        const std::string element(group);
        // The closing tag repeats the element name up to its first blank, which drops the name
        // attribute.
        EXPECT_EQ(Config("<" + element + ">" + fonts + "</" + element.substr(0, element.find(' ')) + ">"), nullptr);
        // All three font elements are queued, whatever the case of their element name; the "other"
        // element is not.
        EXPECT_EQ(queue->toLoadCount.load() - before, 3);
        EXPECT_EQ(GetBitmapFontManager()->fonts->Count(), 0);
        const int32_t start = MilliSecs();
        while (!queue->Update()) ASSERT_LT(MilliSecs() - start, 10000);
        for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(GetBitmapFontManager()->fonts->Contains(name)) << name;
        // b's size 8 and the default style 4 make up its exact key.
        EXPECT_TRUE(GetBitmapFontManager()->fonts->Contains("b_8_4"));
        EXPECT_FALSE(GetBitmapFontManager()->fonts->Contains("d"));
    }
    // Any other name makes a font element of it, whatever the element or its type; a font element
    // named "bitmapfonts" is an empty group.
    const int32_t before = queue->toLoadCount.load();
    TData* named = Config("<bitmapfonts name=\"ui\">" + fonts + "</bitmapfonts>");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetString("name"), "ui");
    TData* typed = Config("<fonts type=\"bitmapfonts\">" + fonts + "</fonts>");
    ASSERT_NE(typed, nullptr);
    // A type attribute does not make a group; the element becomes one font without a name.
    EXPECT_EQ(Loader()->GetNameFromConfig(typed), "unknown bitmapfont");
    // It returns null and queues nothing.
    EXPECT_EQ(Config("<bitmapfont name=\"bitmapfonts\" url=\"x.ttf\" />"), nullptr);
    EXPECT_EQ(queue->toLoadCount.load(), before);
}

TEST_F(BitmapFontLoader, DefaultFontsBecomeTheManagersBaseFonts) {
    TFont* current = GetCurrentFont();
    // SmallDefault at size 8 becomes the small base font, while the current image font stays as it
    // was.
    TBitmapFont* small = Load("<bitmapfont name=\"SmallDefault\" " + kFile + " size=\"8\" default=\"true\" />");
    ASSERT_NE(small, nullptr);
    TBitmapFontManager* manager = GetBitmapFontManager();
    EXPECT_EQ(manager->baseFontSmall, small);
    EXPECT_EQ(GetCurrentFont(), current) << "the current font stays";
    TBitmapFont* main = Load("<bitmapfont name=\"main\" " + kFile + " size=\"14\" default=\"1\" />");
    EXPECT_EQ(manager->baseFont, main);
    // A default font that fills the base font also becomes the current image font.
    EXPECT_EQ(GetCurrentFont(), main->FImageFont);
    TBitmapFont* bold = Load("<bitmapfont name=\"main\" " + kFile + " flags=\"boldfont\" default=\"true\" />");
    TBitmapFont* italic = Load("<bitmapfont name=\"other\" " + kFile + " flags=\"italicfont\" default=\"true\" />");
    // Default bold and italic fonts fill their own base fonts without displacing the base font; a
    // font without default fills none.
    EXPECT_EQ(manager->baseFontBold, bold);
    EXPECT_EQ(manager->baseFontItalic, italic);
    EXPECT_EQ(manager->baseFont, main);
    TBitmapFont* notDefault = Load("<bitmapfont name=\"third\" " + kFile + " />");
    EXPECT_NE(manager->baseFont, notDefault);
}

TEST_F(BitmapFontLoader, WidthAndSpacingFactorsReachTheFont) {
    TBitmapFont* normal = Load("<bitmapfont name=\"n\" " + kFile + " size=\"16\" />");
    TBitmapFont* half = Load("<bitmapfont name=\"h\" " + kFile +
                             " size=\"16\" charWidthModifier=\"0.5\" lineHeightModifier=\"1.5\" spaceWidthModifier=\"2\" />");
    ASSERT_NE(half, nullptr);
    // A charWidthModifier of 0.5 halves every advance, the space's and U+00E9's included.
    for (int32_t code : {int32_t('A'), int32_t('i'), int32_t(' '), 0xE9}) EXPECT_EQ((*half->chars)[code]->charWidth, (*normal->chars)[code]->charWidth * 0.5f) << code;
    EXPECT_EQ(half->lineHeightModifier, 1.5f);
    EXPECT_EQ(half->spaceWidthModifier, 2.0f);
    // Without these attributes, the line height factor is 1.05 and the space width factor is 1.
    EXPECT_EQ(normal->lineHeightModifier, 1.05f);
    EXPECT_EQ(normal->spaceWidthModifier, 1.0f);
    TBitmapFont* fixed = Load("<bitmapfont name=\"f\" " + kFile + " size=\"16\" fixedCharWidth=\"7\" />");
    // fixedCharWidth sets 'W' to 7 pixels, whatever its own advance.
    EXPECT_EQ((*fixed->chars)['W']->charWidth, 7.0f);
}

TEST_F(BitmapFontLoader, ElementsWithoutUrlOrNameGiveNoFont) {
    EXPECT_EQ(Load("<bitmapfont name=\"x\" />"), nullptr);
    EXPECT_EQ(Load("<bitmapfont name=\"x\" url=\"\" />"), nullptr);
    // An absent url and an empty url each log one error. The element with an empty name logs
    // another, and none of the three registers a font.
    EXPECT_EQ(Logged("ERR ", "Url is missing."), 2);
    EXPECT_EQ(Load("<bitmapfont name=\"\" " + kFile + " />"), nullptr);
    EXPECT_EQ(Logged("ERR ", "Name is missing."), 1);
    EXPECT_EQ(GetBitmapFontManager()->fonts->Count(), 0);
    TBitmapFont* unnamed = Load("<bitmapfont " + kFile + " />");
    ASSERT_NE(unnamed, nullptr);
    // A missing name attribute, unlike an empty one, gives a font named "unknown bitmapfont".
    EXPECT_EQ(unnamed->FName, "unknown bitmapfont");
}

}  // namespace
