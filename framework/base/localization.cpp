/*
 * Loads key=value language files into per-language maps and answers text look-ups from a current
 * and a fallback language, including random picks among numbered variants and multi-language
 * TLocalizedString values. TLocalizationLanguage::Create parses one file. TLocalization keeps the
 * loaded languages in a static map keyed by language code, plus the two selected languages as
 * shared static state; its setters also update TLocalizedString's static language codes.
 * TLocalizedString holds one text per language code and resolves a request through its current,
 * default and fallback codes. LocalizationStartup creates the language map, so it must run before
 * any call that uses that map.
 */
#include "framework/base/localization.h"

#include <cstdio>
#include <string>

#include "framework/base/logger.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/files.h"
#include "framework/platform/random.h"
#include "framework/platform/startup.h"
#include "framework/platform/stream.h"

namespace {

// The module's only log output; it writes the line to standard error until the logger takes it.
// Every back slash followed by "n" becomes a carriage return.
String WithLineBreaks(const String& text) { return text.Replace("\\n", String::FromChar(u'\r')); }

// Builds "group::key", or the bare key for an empty group. This is the shape Create gives section
// keys, so group "Menu" with key "Start" reaches the entry stored as "menu::start" once the
// callers lower-case it.
String ComposedKey(const String& key, const String& group) {
    return group.IsEmpty() ? key : group + "::" + key;
}

// The first key, or an empty string when Len reports no elements.
String FirstOrEmpty(TArray<String>* keys) { return Len(keys) > 0 ? (*keys)[0] : String(); }

// Rule A: the current language when it has the key, else a distinct fallback; without a distinct
// fallback just the current language (possibly none).
TLocalizationLanguage* LanguageForLookUp(const String& key, const String& group) {
    TLocalizationLanguage* current = TLocalization::currentLanguage;
    TLocalizationLanguage* fallback = TLocalization::fallbackLanguage;
    // Example: the current language lacks the key and a different fallback is loaded, so the
    // fallback answers. When the fallback is null or the same object as current, current answers
    // even if it lacks the key.
    if (fallback && fallback != current) return (current && current->Has(key, group)) ? current : fallback;
    return current;
}

// Rule B: the current language, else the fallback.
TLocalizationLanguage* LanguageForDraw() {
    return TLocalization::currentLanguage ? TLocalization::currentLanguage : TLocalization::fallbackLanguage;
}

// Whether the language holds a real text for the key (a text equal to the key counts as missing).
bool HasText(TLocalizationLanguage* language, const String& key) { return language->Get(key) != key; }

// Backslashes are doubled before colons get their backslash, so the backslashes added for colons
// are not doubled again; "a:b" becomes "a\:b".
String EscapePart(const String& text) { return text.Replace("\\", "\\\\").Replace(":", "\\:"); }
// Undoes EscapePart in the reverse order: escaped colons first, then doubled backslashes.
String UnescapePart(const String& text) { return text.Replace("\\:", ":").Replace("\\\\", "\\"); }

// Writes the text as UTF-8 plus a newline to standard output; PrintCurrentTranslationState flushes
// once at its end.
void PrintLine(const String& text) {
    std::string bytes = text.ToUTF8();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

// --- TLocalizationLanguage -------------------------------------------------------------------

TLocalizationLanguage* TLocalizationLanguage::Create(const String& url, const String& code) {
    // An explicit code wins; otherwise the code comes from the file name, and a name without one
    // makes Create throw.
    String languageCode = code.IsEmpty() ? TLocalization::GetLanguageCodeFromFilename(url) : code;
    if (languageCode.IsEmpty())
        Throw("No language was specified for loading the resource file and the language could not be detected "
              "from the filename itself.\r\nPlease specify the language or use the format "
              "\"name_language.extension\" for the resource files.");
    String text = LoadText(url);
    // An empty result counts as a read failure only when the path is not a plain file, so an
    // existing empty file still yields a language with no entries.
    if (text.IsEmpty() && FileType(url) != FILETYPE_FILE) {
        TLogger::Log("TLocalizationLanguage.Create", "Cannot read language file \"" + url + "\".",
                     LOG_ERROR | LOG_LOADING);
        return nullptr;
    }

    auto* language = new TLocalizationLanguage();
    language->languageCode = languageCode;
    String section;
    // Lines starting with "//" are skipped, a bracketed line opens a section for the lines after
    // it, and only lines with an equals sign define entries.
    for (const String& line : *text.Split("\n")) {
        if (line.Left(2) == "//") continue;
        int32_t length = line.Length();
        // The section name is trimmed but keeps its case until the composed key is lower-cased; a
        // header line without an equals sign ends at the check below.
        if (line[0] == u'[' && line[length - 1] == u']') section = line.Slice(1, length - 1).Trim();
        int32_t equals = line.Find("=");
        if (equals < 0) continue;
        String key = line.Left(equals).Trim();
        if (key.IsEmpty()) continue;
        // A doubled backslash becomes one backslash first, then backslash-n and backslash-t become
        // newline and tab; a raw value "a\nb" is stored with a real line break.
        String value = line.Slice(equals + 1, length).Trim().Replace("\\\\", "\\").Replace("\\n", "\n").Replace("\\t", "\t");
        // Keys are stored lower-cased, so look-ups through Get and Has ignore case.
        String plainKey = key.ToLower();
        if (section.IsEmpty()) {
            language->map->Insert(plainKey, value.AsObject());
        } else {
            // Under section [menu], "Start=Go" is stored as "menu::start" and, when no earlier
            // entry took it, also as "start".
            language->map->Insert((section + "::" + key).ToLower(), value.AsObject());
            // The first section that defines a key also gives the plain key.
            if (!language->map->Contains(plainKey)) language->map->Insert(plainKey, value.AsObject());
        }
    }
    return language;
}

String TLocalizationLanguage::Get(const String& key, const String& group) {
    String composed = ComposedKey(key, group);
    Object* text = map->ValueForKey(composed.ToLower());
    // A missing key gives back the composed key in its original case; HasText relies on this to
    // tell missing entries apart.
    return text ? String::FromObject(text) : composed;
}

int32_t TLocalizationLanguage::Has(const String& key, const String& group) {
    return map->Contains(ComposedKey(key, group).ToLower()) ? 1 : 0;
}

int32_t TLocalizationLanguage::HasSub(const String& key, const String& group) {
    String lower = ComposedKey(key, group).ToLower();
    int32_t count = 1;
    // Counts 1 plus the unbroken run of numbered entries 1 to 11, stopping at the first gap. With
    // "tip1" and "tip2" present and "tip3" absent the result is 3, whether or not "tip" itself
    // exists.
    for (int32_t i = 1; i <= 11 && map->Contains(lower + String::FromInt(i)); ++i) ++count;
    return count;
}

void TLocalizationLanguage::Describe(TTypeBuilder<TLocalizationLanguage>& t) {
    t.Field("map", &TLocalizationLanguage::map).Field("languageCode", &TLocalizationLanguage::languageCode);
}

// --- TLocalization ---------------------------------------------------------------------------

TLocalizationLanguage* TLocalization::currentLanguage = nullptr;
TLocalizationLanguage* TLocalization::fallbackLanguage = nullptr;
TStringMap* TLocalization::languages = nullptr;
// Number of distinct language codes added through AddLanguage.
int32_t TLocalization::languagesCount = 0;

String TLocalization::GetStringWithParams(const String& key, const String& group, TArray<String>* params) {
    String text = GetString(key, group);
    // %1, %2, ... are replaced in order by params[0], params[1], ...; text "%1 of %2" with params
    // ["3","5"] gives "3 of 5".
    for (int32_t i = 1; i <= Len(params); ++i) text = text.Replace("%" + String::FromInt(i), (*params)[i - 1]);
    return text;
}

String TLocalization::GetString(const String& key, const String& group) {
    TLocalizationLanguage* language = LanguageForLookUp(key, group);
    // With no language selected the key itself comes back; a found language still gives the
    // composed key when the entry is missing.
    return language ? WithLineBreaks(language->Get(key, group)) : key;
}

TLocalizedString* TLocalization::GetLocalizedString(const String& key, const String& group) {
    auto* result = new TLocalizedString();
    for (auto& [code, language] : *languages)
        result->Set(WithLineBreaks(static_cast<TLocalizationLanguage*>(language)->Get(key, group)), code);
    return result;
}

// The int argument is ignored; the draw uses rule B, not rule A's per-key choice.
String TLocalization::GetRandomString2(TArray<String>* keys, int32_t) { return _GetRandomString2(LanguageForDraw(), keys); }

String TLocalization::GetRandomString(const String& key, int32_t) { return _GetRandomString(LanguageForDraw(), key); }

TLocalizedString* TLocalization::GetRandomLocalizedString(const String& key, const String&) {
    auto* result = new TLocalizedString();
    for (auto& [code, language] : *languages) {
        String text = _GetRandomString(static_cast<TLocalizationLanguage*>(language), key);
        // Languages whose pick is just the key (no entry and no variants) are left out.
        if (text != key) result->Set(text, code);
    }
    return result;
}

String TLocalization::_GetRandomString(TLocalizationLanguage* language, const String& key) {
    if (!language) return key;
    int32_t variants = 0;
    while (HasText(language, key + String::FromInt(variants + 1))) ++variants;
    // With "hint1" and "hint2" having text, variants is 2 and Rand(1, 2) picks one of them; the
    // unnumbered key is used only when no variant exists.
    String chosen = variants > 0 ? key + String::FromInt(Rand(1, variants)) : key;
    return WithLineBreaks(language->Get(chosen));
}

String TLocalization::_GetRandomString2(TLocalizationLanguage* language, TArray<String>* keys) {
    if (!language) return FirstOrEmpty(keys);
    GcVector<String> candidates;
    for (int32_t k = 0; k < Len(keys); ++k) {
        const String& key = (*keys)[k];
        if (HasText(language, key)) candidates.push_back(key);
        // Each key adds itself when it has text, then its numbered variants from 1 up to the first
        // gap; keys ["a","b"] with "a", "a1" and "b1" defined give three candidates.
        for (int32_t i = 1; HasText(language, key + String::FromInt(i)); ++i) candidates.push_back(key + String::FromInt(i));
    }
    // No candidate, like no language, gives the first key unchanged rather than a text.
    if (candidates.empty()) return FirstOrEmpty(keys);
    int32_t count = int32_t(candidates.size());
    // Rand is skipped when there is a single candidate.
    int32_t index = count == 1 ? 0 : Rand(0, count - 1);
    return WithLineBreaks(language->Get(candidates[size_t(index)]));
}

TLocalizationLanguage* TLocalization::GetLanguage(const String& code) {
    // Null when no language with that code was added.
    return static_cast<TLocalizationLanguage*>(languages->ValueForKey(code));
}

int32_t TLocalization::AddLanguage(TLocalizationLanguage* language) {
    if (!language) return 0;
    // The count rises only for a new code; a language with a known code is inserted under it
    // without raising the count.
    if (!languages->Contains(language->languageCode)) ++languagesCount;
    languages->Insert(language->languageCode, language);
    return 0;
}

int32_t TLocalization::SetFallbackLanguage(const String& code) {
    TLocalizationLanguage* language = GetLanguage(code);
    // An unknown code changes nothing and gives 0.
    if (!language) return 0;
    fallbackLanguage = language;
    // The fallback code also becomes TLocalizedString's default code, which Set uses for an empty
    // code and Get tries after the requested one.
    TLocalizedString::defaultLanguage = code;
    return 1;
}

String TLocalization::GetFallbackLanguageCode() { return fallbackLanguage ? fallbackLanguage->languageCode : String(); }

int32_t TLocalization::SetCurrentLanguage(const String& code) {
    TLocalizationLanguage* language = GetLanguage(code);
    if (!language) return 0;
    currentLanguage = language;
    // Keeps TLocalizedString's current code in step, so TLocalizedString::Get with an empty code
    // follows this selection.
    TLocalizedString::currentLanguage = code;
    return 1;
}

String TLocalization::GetCurrentLanguageCode() { return currentLanguage ? currentLanguage->languageCode : String(); }

TLocalizationLanguage* TLocalization::LoadLanguageFile(const String& file, const String& languageCode) {
    // Create throws when no code can be found and gives null on a read failure; AddLanguage
    // ignores null, so the null goes back to the caller.
    TLocalizationLanguage* language = TLocalizationLanguage::Create(file, languageCode);
    AddLanguage(language);
    return language;
}

void TLocalization::LoadLanguageFiles(const String& filter) {
    // Files load in the order GetLanguageFiles lists them, each taking its code from its file
    // name.
    for (Object* path : *GetLanguageFiles(filter)) LoadLanguageFile(String::FromObject(path));
}

String TLocalization::GetLanguageCodeFromFilename(const String& name) {
    int32_t underscore = name.FindLast("_");
    if (underscore < 0) return String();
    int32_t dot = name.Find(".", underscore + 1);
    // Text between the last underscore and the next dot: "lang/menu_en.txt" and "menu_en" both
    // give "en"; a name without an underscore gives an empty code.
    return name.Slice(underscore + 1, dot < 0 ? name.Length() : dot);
}

TList* TLocalization::GetLanguageFiles(const String& filter) {
    auto* files = new TList();
    int32_t star = filter.Find("*");
    // Only a filter with a star is expanded; otherwise the list stays empty.
    if (star < 0) return files;
    String prefix = filter.Left(star);
    String suffix = filter.Slice(star + 1, filter.Length());
    // The directory is the filter up to its last slash after normalizing; a filter without a
    // directory part yields nothing.
    int32_t slash = NormalizePath(filter).FindLast("/");
    String directory = slash < 0 ? String() : filter.Left(slash);
    if (directory.IsEmpty()) return files;
    TArray<String>* names = ReadDir(directory);
    if (!names) return files;

    // For "res/lang/texts_*.txt": prefix "res/lang/texts_", suffix ".txt", directory "res/lang",
    // and after dropping the leading slash the name prefix is "texts_", which "texts_en.txt"
    // matches.
    String namePrefix = prefix.Slice(directory.Length(), prefix.Length());
    if (namePrefix.StartsWith("/") || namePrefix.StartsWith("\\")) namePrefix = namePrefix.Slice(1, namePrefix.Length());
    for (const String& name : *names) {
        // The length test keeps prefix and suffix from overlapping in a short name.
        if (name.Length() >= namePrefix.Length() + suffix.Length() && name.StartsWith(namePrefix) &&
            name.EndsWith(suffix))
            files->AddLast((directory + "/" + name).AsObject());
    }
    return files;
}

void TLocalization::PrintCurrentTranslationState(const String& languageCode) {
    // The language with code "de" is the base: its entries, including section-qualified ones in
    // their stored lower-cased form, are listed first where the compared language has a real text,
    // then where it has none. Nothing prints when either language is not loaded.
    TLocalizationLanguage* base = GetLanguage("de");
    TLocalizationLanguage* compared = GetLanguage(languageCode);
    if (!base || !compared) return;
    const String separator = String::FromChar(u'\u200B');

    PrintLine("=== LANGUAGE FILES =============");
    PrintLine("AVAILABLE:");
    PrintLine("----------");
    for (auto& [key, text] : *base->map) {
        if (key.IsEmpty() || !HasText(compared, key)) continue;
        PrintLine("de |" + key + " = " + String::FromObject(text));
        PrintLine(languageCode + " |" + key + " = " + compared->Get(key));
        PrintLine(separator);
    }
    PrintLine("\t");
    PrintLine("MISSING:");
    PrintLine("--------");
    for (auto& [key, text] : *base->map) {
        if (key.IsEmpty() || HasText(compared, key)) continue;
        PrintLine("de |" + key + " = " + String::FromObject(text));
        PrintLine(languageCode + " |" + key + " = ");
        PrintLine(separator);
    }
    PrintLine("================================");
    std::fflush(stdout);
}

void TLocalization::Dispose() {
    // Drops every loaded language and both selections; TLocalizedString's codes stay as they are.
    languages->Clear();
    currentLanguage = nullptr;
    fallbackLanguage = nullptr;
}

// --- TLocalizedString ------------------------------------------------------------------------

String TLocalizedString::currentLanguage;
String TLocalizedString::defaultLanguage;
String TLocalizedString::fallbackLanguage;

TLocalizedString* TLocalizedString::Copy() {
    auto* copy = new TLocalizedString();
    // The copy holds the result of copying the map, not this string's map itself.
    copy->values = values->Copy();
    return copy;
}

void TLocalizedString::SetCurrentLanguage(const String& code) { currentLanguage = code; }

String TLocalizedString::GetCurrentLanguage() { return currentLanguage; }

TLocalizedString* TLocalizedString::Set(const String& value, const String& language) {
    // An empty code stores under the default code; returns this for chaining.
    values->Insert(language.IsEmpty() ? defaultLanguage : language, value.AsObject());
    return this;
}

String TLocalizedString::Get(const String& language, int32_t useFallback) {
    // Order: the requested code (the current one for an empty request), then with useFallback the
    // default code, then the fallback code when it differs. With values {en: "Hi"}, current "de"
    // and default "en", Get("", 1) gives "Hi" and Get("", 0) gives an empty string.
    String code = language.IsEmpty() ? currentLanguage : language;
    if (Object* text = values->ValueForKey(code)) return String::FromObject(text);
    if (!useFallback) return String();
    if (Object* text = values->ValueForKey(defaultLanguage)) return String::FromObject(text);
    if (fallbackLanguage != defaultLanguage) {
        if (Object* text = values->ValueForKey(fallbackLanguage)) return String::FromObject(text);
    }
    return String();
}

TLocalizedString* TLocalizedString::Replace(const String& search, const String& replacement) {
    // Loops over a copy of the map so the loop does not walk the map it writes to.
    for (auto& [code, text] : *values->Copy()) values->Insert(code, String::FromObject(text).Replace(search, replacement).AsObject());
    return this;
}

TLocalizedString* TLocalizedString::ReplaceLocalized(const String& search, TLocalizedString* other) {
    if (!other) return this;
    for (auto& [code, text] : *values->Copy())
        values->Insert(code, String::FromObject(text).Replace(search, other->Get(code, 1)).AsObject());
    return this;
}

int32_t TLocalizedString::HasLanguageKey(const String& code) {
    // An empty code never counts, as in the other key accessors.
    return (!code.IsEmpty() && values->Contains(code)) ? 1 : 0;
}

String TLocalizedString::GetFirstLanguageKey() {
    // The first non-empty code in the map's iteration order.
    for (auto& [code, text] : *values)
        if (!code.IsEmpty()) return code;
    return String();
}

TArray<String>* TLocalizedString::GetLanguageKeys() {
    auto* keys = new TArray<String>();
    for (auto& [code, text] : *values)
        if (!code.IsEmpty()) keys->Add(code);
    return keys;
}

String TLocalizedString::SerializeTLocalizedStringToString() {
    auto* parts = new TArray<String>();
    for (auto& [code, text] : *values) {
        if (code.IsEmpty()) continue;
        // Each entry becomes code::text with both parts escaped, and entries are joined by "::";
        // {en: "a:b"} gives "en::a\:b".
        parts->Add(EscapePart(code) + "::" + EscapePart(String::FromObject(text)));
    }
    return String("::").Join(parts);
}

TLocalizedString* TLocalizedString::DeSerializeTLocalizedStringFromString(const String& text) {
    // Cut at every "::" outside an escape pair (a back slash and the character after it).
    GcVector<String> parts;
    std::u16string part;
    const int32_t length = text.Length();
    for (int32_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        // Keeps an escape pair whole so an escaped colon cannot start a separator; UnescapePart
        // removes the escape afterwards.
        if (c == u'\\' && i + 1 < length) {
            part += c;
            part += text[++i];
        } else if (c == u':' && i + 1 < length && text[i + 1] == u':') {
            parts.push_back(String(part));
            part.clear();
            ++i;
        } else {
            part += c;
        }
    }
    parts.push_back(String(part));
    // Parts pair as code then text, and a trailing unpaired part is ignored. "en::a\:b" splits
    // into "en" and "a\:b" and sets "a:b" under "en", added to this string's existing entries.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) Set(UnescapePart(parts[i + 1]), UnescapePart(parts[i]));
    return this;
}

TLocalizedString* TLocalizedString::Append(TLocalizedString* other) {
    if (!other) return this;
    // Each of other's texts is set here under its code, replacing this string's text for that
    // code.
    for (auto& [code, text] : *other->values) Set(String::FromObject(text), code);
    return this;
}

String TLocalizedString::ToString() {
    String out;
    for (auto& [code, text] : *values)
        if (!code.IsEmpty()) out += code + ": " + String::FromObject(text) + "\n";
    return out;
}

void TLocalizedString::Describe(TTypeBuilder<TLocalizedString>& t) {
    t.Field("values", &TLocalizedString::values);
    // Exposes the two text conversions as reflected methods.
    t.Method("SerializeTLocalizedStringToString", &TLocalizedString::SerializeTLocalizedStringToString);
    t.Method("DeSerializeTLocalizedStringFromString", &TLocalizedString::DeSerializeTLocalizedStringFromString);
}

// --- Module functions ------------------------------------------------------------------------

String GetLocale(const String& key) { return TLocalization::GetString(key, ""); }
String GetRandomLocale(const String& key) { return TLocalization::GetRandomString(key); }
String GetRandomLocale2(TArray<String>* keys) { return TLocalization::GetRandomString2(keys); }
TLocalizedString* GetLocalizedString(const String& key) { return TLocalization::GetLocalizedString(key, ""); }
TLocalizedString* GetRandomLocalizedString(const String& key) { return TLocalization::GetRandomLocalizedString(key); }

void LocalizationStartup() {
    static bool done = false;
    // The body runs through RunOnce with a static flag; it creates the language map that
    // GetLanguage, AddLanguage and the per-language loops use.
    RunOnce(done, [] {
        RegisterType<TLocalizationLanguage, Object>("TLocalizationLanguage");
        RegisterType<TLocalization, Object>("TLocalization");
        RegisterType<TLocalizedString, Object>("TLocalizedString");
        TLocalization::currentLanguage = nullptr;
        TLocalization::fallbackLanguage = nullptr;
        TLocalization::languages = new TStringMap();
        TLocalization::languagesCount = 0;
        // Until SetCurrentLanguage or SetFallbackLanguage run, TLocalizedString::Get with an empty
        // code tries "de", then "en", then "de" again as the fallback code.
        TLocalizedString::currentLanguage = "de";
        TLocalizedString::defaultLanguage = "en";
        TLocalizedString::fallbackLanguage = "de";
    });
}
