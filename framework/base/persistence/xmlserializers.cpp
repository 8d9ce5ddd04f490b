/*
 * Writes and reads the four container types in short forms of their own. Each serializer pairs a
 * Serialize, which walks the container and hands every key and value to the owning persistence,
 * with a Deserialize, which rebuilds it. Every Deserialize creates the container and registers it
 * under its element's id before it reads any entry. Keys and values go through SerializeObject and
 * DeserializeObject, so shared objects and cycles inside a container still resolve.
 */
#include "framework/base/persistence/xmlserializers.h"

#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/numbers.h"

// --- TIntMap: <e index="key">value</e> ---------------------------------------------------------

String TIntMapXMLSerializer::TypeName() { return "TIntMap"; }

// An object that is not a TIntMap writes nothing. Key 7 gives <e index="7"> with the value's
// element inside; a value SerializeObject declines (null, empty text) leaves an empty e, which
// reads back as null.
void TIntMapXMLSerializer::Serialize(TTypeId*, Object* object, XmlOutput* out) {
    auto* map = Cast<TIntMap>(object);
    if (!map) return;
    for (auto& [key, value] : *map) {
        out->StartElement("e");
        out->Attribute("index", FormatInt(key));
        SerializeObject(value, out);
        out->EndElement();
    }
}

Object* TIntMapXMLSerializer::Deserialize(TTypeId*, TXmlNode* node) {
    auto* map = new TIntMap();
    // Registered before any entry is read, because a value that refers back to this map would
    // otherwise meet an unmapped reference and throw.
    AddObjectRefNode(node, map);
    for (TXmlNode* entry = node->FirstChild(); entry; entry = entry->NextSibling()) {
        // Children that are not e elements are skipped.
        if (!entry->HasName("e")) continue;
        map->Insert(entry->Attribute("index").ToInt(), DeserializeObject(entry, 0));
    }
    return map;
}

// The clone carries none of this serializer's state; its persist starts out null.
TXMLSerializer* TIntMapXMLSerializer::Clone() { return new TIntMapXMLSerializer(); }

// --- TStringMap: <n><k>key</k><v>value</v></n> -------------------------------------------------

String TStringMapXMLSerializer::TypeName() { return "TStringMap"; }

namespace {

// Writes <n><k>key</k><v>value</v></n>.
void WriteEntry(TXMLSerializer* serializer, Object* key, Object* value, XmlOutput* out) {
    out->StartElement("n");
    out->StartElement("k");
    serializer->SerializeObject(key, out);
    out->EndElement();
    out->StartElement("v");
    serializer->SerializeObject(value, out);
    out->EndElement();
    out->EndElement();
}

}  // namespace

void TStringMapXMLSerializer::Serialize(TTypeId*, Object* object, XmlOutput* out) {
    auto* map = Cast<TStringMap>(object);
    if (!map) return;
    // Each text key is passed on as an object, so it gets an element of its own inside k.
    for (auto& [key, value] : *map) WriteEntry(this, key.AsObject(), value, out);
}

Object* TStringMapXMLSerializer::Deserialize(TTypeId*, TXmlNode* node) {
    auto* map = new TStringMap();
    AddObjectRefNode(node, map);
    for (TXmlNode* entry = node->FirstChild(); entry; entry = entry->NextSibling()) {
        if (!entry->HasName("n")) continue;
        // k and v are found by position (first and last child), the order WriteEntry uses, not by
        // name. The key's object is then turned back into a String.
        String key = String::FromObject(DeserializeObject(entry->FirstChild(), 0));
        map->Insert(key, DeserializeObject(entry->LastChild(), 0));
    }
    return map;
}

TXMLSerializer* TStringMapXMLSerializer::Clone() { return new TStringMapXMLSerializer(); }

// --- TMap: as TStringMap, the key being any object -----------------------------------------------

String TMapXMLSerializer::TypeName() { return "TMap"; }

void TMapXMLSerializer::Serialize(TTypeId*, Object* object, XmlOutput* out) {
    auto* map = Cast<TMap>(object);
    if (!map) return;
    for (auto& [key, value] : *map) WriteEntry(this, key, value, out);
}

Object* TMapXMLSerializer::Deserialize(TTypeId*, TXmlNode* node) {
    auto* map = new TMap();
    AddObjectRefNode(node, map);
    for (TXmlNode* entry = node->FirstChild(); entry; entry = entry->NextSibling()) {
        if (!entry->HasName("n")) continue;
        // Here the key stays whatever object its element reads as.
        Object* key = DeserializeObject(entry->FirstChild(), 0);
        map->Insert(key, DeserializeObject(entry->LastChild(), 0));
    }
    return map;
}

TXMLSerializer* TMapXMLSerializer::Clone() { return new TMapXMLSerializer(); }

// --- TList: the items' elements in order -------------------------------------------------------

String TListXMLSerializer::TypeName() { return "TList"; }

void TListXMLSerializer::Serialize(TTypeId*, Object* object, XmlOutput* out) {
    auto* list = Cast<TList>(object);
    if (!list) return;
    // Null items are skipped, and SerializeObject writes nothing for the items it declines. The
    // list read back can then be shorter, and later items move to lower indices.
    for (Object* item : *list)
        if (item) SerializeObject(item, out);
}

Object* TListXMLSerializer::Deserialize(TTypeId*, TXmlNode* node) {
    auto* list = new TList();
    AddObjectRefNode(node, list);
    for (TXmlNode* item = node->FirstChild(); item; item = item->NextSibling())
        list->AddLast(DeserializeObject(item, 1));
    return list;
}

TXMLSerializer* TListXMLSerializer::Clone() { return new TListXMLSerializer(); }
