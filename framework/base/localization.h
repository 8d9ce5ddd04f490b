// Localization: language files with a registry of loaded languages (look-ups by key with a current
// and a fallback language, numbered random variants, numbered placeholders, a translation report),
// and TLocalizedString, one text held in several languages with its own text form for savegames.
// Depends on the run-time layer's map.h, list.h, stream.h (LoadText), files.h and random.h.
#pragma once
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TLocalizedString;

// One language read from a file: lower-cased keys to texts.
class TLocalizationLanguage : public Object {
public:
    TStringMap* map = new TStringMap();
    String languageCode;

    // Reads the language file url; an empty code is taken from the file name, and when that has
    // none either this throws. Null (with a log line) when the file cannot be read.
    static TLocalizationLanguage* Create(const String& url, const String& languageCode);
    // The text under group + "::" + key (just key without group), lower-cased; else that composed key.
    virtual String Get(const String& key, const String& group = "");
    // 1 when the lower-cased composed key is stored.
    virtual int32_t Has(const String& key, const String& group = "");
    // 1 plus the number of consecutive numbered variants (key1, key2, ...) stored, at most 12.
    virtual int32_t HasSub(const String& key, const String& group = "");

    static void Describe(TTypeBuilder<TLocalizationLanguage>& t);
};

// The registry of loaded languages; class functions over class state.
class TLocalization : public Object {
public:
    static TLocalizationLanguage* currentLanguage;
    static TLocalizationLanguage* fallbackLanguage;
    static TStringMap* languages;          // language code to TLocalizationLanguage
    static int32_t languagesCount;         // codes registered so far (replacements do not count)

    // GetString, then every "%" + i replaced by params[i - 1], for i from 1 upwards.
    static String GetStringWithParams(const String& key, const String& group, TArray<String>* params);
    // The text of the key in the current language, else the fallback; the key itself without languages.
    static String GetString(const String& key, const String& group = "");
    // A localized string with the key's text (or the composed key) of every registered language.
    static TLocalizedString* GetLocalizedString(const String& key, const String& group = "");
    // A random numbered variant of one of the keys (current language, else fallback).
    static String GetRandomString2(TArray<String>* keys, int32_t unused = 0);
    // A random numbered variant of the key (current language, else fallback).
    static String GetRandomString(const String& key, int32_t unused = 0);
    // For every registered language its random variant of the key, where it has one.
    static TLocalizedString* GetRandomLocalizedString(const String& key, const String& group = "");
    // The variant draws of one language; without a language the key (the first key, or "").
    static String _GetRandomString(TLocalizationLanguage* language, const String& key);
    static String _GetRandomString2(TLocalizationLanguage* language, TArray<String>* keys);
    // The registered language of the code, or null.
    static TLocalizationLanguage* GetLanguage(const String& code);
    // Registers the language under its code, replacing one of that code; returns 0.
    static int32_t AddLanguage(TLocalizationLanguage* language);
    // Makes the registered language of the code the fallback (and TLocalizedString's default); 1, or 0 when unknown.
    static int32_t SetFallbackLanguage(const String& code);
    static String GetFallbackLanguageCode();
    // Makes the registered language of the code current (also for TLocalizedString); 1, or 0 when unknown.
    static int32_t SetCurrentLanguage(const String& code);
    static String GetCurrentLanguageCode();
    // Reads and registers one language file; the language, or null when the file cannot be read.
    static TLocalizationLanguage* LoadLanguageFile(const String& file, const String& languageCode = "");
    // Reads and registers every file of GetLanguageFiles(filter), codes taken from the file names.
    static void LoadLanguageFiles(const String& filter);
    // The text between the name's last "_" and the first "." after it; "" without "_".
    static String GetLanguageCodeFromFilename(const String& name);
    // Paths matching a filter "dir/prefix*suffix" (texts); empty without "*" or without a directory.
    static TList* GetLanguageFiles(const String& filter);
    // Prints to standard output which keys of "de" the language of the code has and lacks.
    static void PrintCurrentTranslationState(const String& languageCode);
    // Forgets every language and the current and fallback choice.
    static void Dispose();
};

// One text in several languages, keyed by language code.
class TLocalizedString : public Object {
public:
    TStringMap* values = new TStringMap();  // language code to text

    static String currentLanguage;   // read by Get without a language
    static String defaultLanguage;   // first fallback of Get; written by Set without a language
    static String fallbackLanguage;  // second fallback of Get

    // A new localized string with the same pairs.
    virtual TLocalizedString* Copy();
    static void SetCurrentLanguage(const String& code);
    static String GetCurrentLanguage();
    // Stores the value under the code (default language when empty); returns this.
    virtual TLocalizedString* Set(const String& value, const String& language = "");
    // The text of the code (current language when empty), else with useFallback the default or
    // fallback language's text; else "". A stored empty text counts as present.
    virtual String Get(const String& language = "", int32_t useFallback = 1);
    // Replaces search in every text; returns this.
    virtual TLocalizedString* Replace(const String& search, const String& replacement);
    // Replaces search in each code's text by the other's text for that code; returns this.
    virtual TLocalizedString* ReplaceLocalized(const String& search, TLocalizedString* other);
    // 1 when a text is stored under the non-empty code.
    virtual int32_t HasLanguageKey(const String& code);
    // The smallest non-empty code, or "".
    virtual String GetFirstLanguageKey();
    // The non-empty codes in ascending order.
    virtual TArray<String>* GetLanguageKeys();
    // The text form: escaped code "::" escaped text, pairs joined by "::", ascending codes.
    virtual String SerializeTLocalizedStringToString();
    // Sets the pairs read from the text form (other codes stay); returns this.
    virtual TLocalizedString* DeSerializeTLocalizedStringFromString(const String& text);
    // Sets every pair of the other (nothing when null); returns this.
    virtual TLocalizedString* Append(TLocalizedString* other);
    // "code: text\n" for each non-empty code in ascending order.
    String ToString() override;

    static void Describe(TTypeBuilder<TLocalizedString>& t);
};

// Module shortcuts over TLocalization.
String GetLocale(const String& key);
String GetRandomLocale(const String& key);
String GetRandomLocale2(TArray<String>* keys);
TLocalizedString* GetLocalizedString(const String& key);
TLocalizedString* GetRandomLocalizedString(const String& key);

// Registers the classes and resets the registry and the codes of TLocalizedString; runs once.
void LocalizationStartup();
