// The persistence forms of the container types: TIntMap as "e" elements with an "index", TStringMap
// and TMap as "n" elements holding a key "k" and a value "v", TList as its items' elements in order.
// Depends on persist.h and the run-time layer's lists and maps.
#pragma once
#include "framework/base/persistence/persist.h"

class TIntMapXMLSerializer : public TXMLSerializer {
public:
    String TypeName() override;
    void Serialize(TTypeId* typeId, Object* object, XmlOutput* out) override;
    Object* Deserialize(TTypeId* typeId, TXmlNode* node) override;
    TXMLSerializer* Clone() override;
};

class TStringMapXMLSerializer : public TXMLSerializer {
public:
    String TypeName() override;
    void Serialize(TTypeId* typeId, Object* object, XmlOutput* out) override;
    Object* Deserialize(TTypeId* typeId, TXmlNode* node) override;
    TXMLSerializer* Clone() override;
};

class TMapXMLSerializer : public TXMLSerializer {
public:
    String TypeName() override;
    void Serialize(TTypeId* typeId, Object* object, XmlOutput* out) override;
    Object* Deserialize(TTypeId* typeId, TXmlNode* node) override;
    TXMLSerializer* Clone() override;
};

class TListXMLSerializer : public TXMLSerializer {
public:
    String TypeName() override;
    void Serialize(TTypeId* typeId, Object* object, XmlOutput* out) override;
    Object* Deserialize(TTypeId* typeId, TXmlNode* node) override;
    TXMLSerializer* Clone() override;
};
