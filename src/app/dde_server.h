#pragma once
// The program's service for other programs of the suite: a server with
// topics and items, the "System" topic answered by the server itself, one
// conversation per connected client. Clients reach it through the local
// service's line protocol (platform/service_protocol.h); the transactions
// and their answers are those of the desktop's DDE service it stands in for.
#include "platform/local_service.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <vector>

class CDDEServer;
class CDDETopic;

// The one clipboard format the items use.
inline const QString kDdeTextFormat = QStringLiteral("TEXT");

class CDDEItem {
public:
    virtual ~CDDEItem() = default;
    virtual bool Request(const QString& format, QString& data) {
        (void)format;
        (void)data;
        return false;
    }
    virtual bool Poke(const QString& format, const QString& data) {
        (void)format;
        (void)data;
        return false;
    }
    virtual bool IsSupportedFormat(const QString& format) { return GetFormatList().contains(format); }
    virtual QStringList GetFormatList() { return {}; }
    virtual bool CanAdvise(const QString& format) { return IsSupportedFormat(format); }

    QString m_strName;
    CDDETopic* m_pTopic = nullptr; // the topic it was added to last
};

class CDDEStringItem : public CDDEItem {
public:
    bool Request(const QString& format, QString& data) override;
    bool Poke(const QString& format, const QString& data) override;
    QStringList GetFormatList() override { return {kDdeTextFormat}; }
    virtual void OnPoke() {}
    // Stores the value and tells advising clients.
    void SetData(const QString& text);
    const QString& GetData() const { return m_value; }

private:
    QString m_value;
};

// "Topics", "SysItems" / "TopicItemList" and "Formats".
class CDDESystemItem : public CDDEItem {
public:
    QStringList GetFormatList() override { return {kDdeTextFormat}; }
};
class CDDESystemItem_TopicList : public CDDESystemItem {
public:
    bool Request(const QString& format, QString& data) override;
};
class CDDESystemItem_ItemList : public CDDESystemItem {
public:
    bool Request(const QString& format, QString& data) override;
};
class CDDESystemItem_FormatList : public CDDESystemItem {
public:
    bool Request(const QString& format, QString& data) override;
};

class CDDETopic {
public:
    virtual ~CDDETopic() = default;
    virtual bool Request(const QString& format, const QString& item, QString& data);
    virtual bool Poke(const QString& format, const QString& item, const QString& data);
    virtual bool Exec(const QString& command) {
        (void)command;
        return false;
    }
    virtual CDDEItem* FindItem(const QString& name) const;
    virtual bool CanAdvise(const QString& format, const QString& item);
    // Appends an item not listed yet and makes it this topic's.
    bool AddItem(CDDEItem* item);

    QString m_strName;
    CDDEServer* m_pServer = nullptr;
    std::vector<CDDEItem*> m_items; // not owned
};

class CDDEServerSystemTopic : public CDDETopic {
public:
    bool Request(const QString& format, const QString& item, QString& data) override;
};

class CDDEServer {
public:
    CDDEServer();
    virtual ~CDDEServer();
    CDDEServer(const CDDEServer&) = delete;
    CDDEServer& operator=(const CDDEServer&) = delete;

    // Registers the service (one server per process) and listens at `path`
    // (the user's runtime folder when empty). False when another server of
    // this process exists or the socket cannot be served (GetLastError).
    bool Create(const QString& service, const QString& path = QString());
    void Shutdown();
    bool IsRunning() const { return m_bRunning; }

    virtual bool OnCreate() { return true; }
    virtual int GetLastError() const { return m_nLastError; }
    virtual bool Request(const QString& format, const QString& topic, const QString& item, QString& data);
    virtual bool Poke(const QString& format, const QString& topic, const QString& item, const QString& data);
    virtual bool AdviseData(const QString& format, int conversation, const QString& topic, const QString& item,
                            const QString& data);
    virtual bool Exec(const QString& topic, const QString& command);
    virtual void Status(const QString& text) { (void)text; }
    // Lists a topic once, with the server's "TopicItemList" and "Formats" items.
    virtual bool AddTopic(CDDETopic* topic);
    virtual bool CanAdvise(const QString& format, const QString& topic, const QString& item);
    // A transaction on a refresh topic ("REFRESH" or "REFRESHWITS", exact).
    virtual void OnRefreshTopic(const QString& topic, const QString& item) {
        (void)topic;
        (void)item;
    }

    CDDETopic* FindTopic(const QString& name) const;
    // Sends the item's value to the clients advising on it.
    void PostAdvise(CDDETopic* topic, CDDEItem* item, int exceptConversation = 0);

    // One transaction from a client; the answer line.
    QString Dispatch(int conversation, const kv::ServiceRequest& request);

    QString m_strServiceName;
    std::vector<CDDETopic*> m_topics; // not owned
    kv::LocalService& Transport() { return m_transport; }

protected:
    CDDEServerSystemTopic m_systemTopic;
    CDDESystemItem_TopicList m_itemTopics;
    CDDESystemItem_ItemList m_itemSysItems;
    CDDESystemItem_ItemList m_itemTopicItemList;
    CDDESystemItem_FormatList m_itemFormats;

private:
    kv::LocalService m_transport;
    std::map<int, QString> m_conversations;          // connection -> topic text as the client named it
    std::set<std::pair<int, QString>> m_adviseLoops; // (connection, "topic\titem" lower case)
    bool m_bRunning = false;
    int m_nLastError = 0;
};

class CMyTopic : public CDDETopic {
public:
    bool Exec(const QString& command) override {
        (void)command;
        return true;
    }
};

class CMyStringItem : public CDDEStringItem {};

// The service "VELMORA": "System", "REFRESH" and "REFRESHWITS". A refresh
// transaction hands its item text to the application (RefreshWell or
// RefreshWitsWell) unless a handler is set.
class CMyServer : public CDDEServer {
public:
    CMyServer();
    bool OnCreate() override;
    void Status(const QString& text) override { (void)text; }
    void OnRefreshTopic(const QString& topic, const QString& item) override;

    std::function<void(const QString& topic, const QString& item)> m_fnRefresh;
    CMyTopic m_refreshTopic;
    CMyTopic m_refreshWitsTopic;
    CMyStringItem m_refreshItem;
    CMyStringItem m_refreshWitsItem;
};
