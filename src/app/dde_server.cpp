/*
 * Answers requests from client programs by routing them from server to topic to item. The
 * transport calls Dispatch, which remembers the topic a connection chose at Connect and passes
 * later verbs to the virtual Request, Poke, Exec and CanAdvise; names are looked up without regard
 * to case. Changed values go back out through PostAdvise to the connections in m_adviseLoops.
 * Topics and items are plain pointers and must outlive their use by the server. CMyServer adds two
 * topics that trigger reloads in the application instead of returning data.
 */
#include "app/dde_server.h"

#include "app/kelvane_app.h"

namespace {
// Claimed in Create and given up only in the destructor, so a server that was merely shut down
// still keeps another from starting.
CDDEServer* g_server = nullptr; // the process's one server

QString Joined(const std::vector<CDDEItem*>& items) {
    QStringList names;
    for (const CDDEItem* i : items)
        names << i->m_strName;
    return names.join(QLatin1Char('\t'));
}
} // namespace

// ---- items -----------------------------------------------------------------------------

bool CDDEStringItem::Request(const QString& format, QString& data) {
    (void)format;
    data = m_value;
    return true;
}

bool CDDEStringItem::Poke(const QString& format, const QString& data) {
    (void)format;
    // Storing a poked value notifies nobody here; Dispatch does that afterwards and leaves out the
    // sender. SetData has no sender and posts the advise itself.
    m_value = data;
    OnPoke();
    return true;
}

void CDDEStringItem::SetData(const QString& text) {
    m_value = text;
    // An item without a topic, or whose topic has no server yet, just keeps the value.
    if (m_pTopic && m_pTopic->m_pServer)
        m_pTopic->m_pServer->PostAdvise(m_pTopic, this);
}

bool CDDESystemItem_TopicList::Request(const QString&, QString& data) {
    if (!m_pTopic || !m_pTopic->m_pServer)
        return false;
    QStringList names;
    for (const CDDETopic* t : m_pTopic->m_pServer->m_topics)
        names << t->m_strName;
    data = names.join(QLatin1Char('\t'));
    return true;
}

bool CDDESystemItem_ItemList::Request(const QString&, QString& data) {
    if (!m_pTopic)
        return false;
    data = Joined(m_pTopic->m_items);
    return true;
}

bool CDDESystemItem_FormatList::Request(const QString&, QString& data) {
    if (!m_pTopic)
        return false;
    // Each format is listed once, in the order first met, so several text items still give a
    // single TEXT.
    QStringList formats;
    for (CDDEItem* i : m_pTopic->m_items)
        for (const QString& f : i->GetFormatList())
            if (!formats.contains(f))
                formats << f;
    data = formats.join(QLatin1Char('\t'));
    return true;
}

// ---- topics ----------------------------------------------------------------------------

CDDEItem* CDDETopic::FindItem(const QString& name) const {
    // The first match wins, so of two items whose names differ only in case the later one cannot
    // be reached by name.
    for (CDDEItem* i : m_items)
        if (i->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return nullptr;
}

bool CDDETopic::Request(const QString& format, const QString& item, QString& data) {
    CDDEItem* i = FindItem(item);
    return i && i->Request(format, data);
}

bool CDDETopic::Poke(const QString& format, const QString& item, const QString& data) {
    CDDEItem* i = FindItem(item);
    return i && i->Poke(format, data);
}

bool CDDETopic::CanAdvise(const QString& format, const QString& item) {
    CDDEItem* i = FindItem(item);
    return i && i->CanAdvise(format);
}

bool CDDETopic::AddItem(CDDEItem* item) {
    // Adding twice lists once. Create relies on this: AddTopic has already given the System topic
    // two of the four items it then adds.
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        m_items.push_back(item);
    item->m_pTopic = this;
    return true;
}

bool CDDEServerSystemTopic::Request(const QString& format, const QString& item, QString& data) {
    if (m_pServer)
        m_pServer->Status(QStringLiteral("System topic request: %1").arg(item));
    return CDDETopic::Request(format, item, data);
}

// ---- server ----------------------------------------------------------------------------

CDDEServer::CDDEServer() {
    m_systemTopic.m_strName = QStringLiteral("System");
    m_itemTopics.m_strName = QStringLiteral("Topics");
    m_itemSysItems.m_strName = QStringLiteral("SysItems");
    m_itemTopicItemList.m_strName = QStringLiteral("TopicItemList");
    m_itemFormats.m_strName = QStringLiteral("Formats");
    // Both callbacks capture this, so the server must stay at one address while the transport can
    // call them.
    m_transport.setHandler([this](int c, const kv::ServiceRequest& r) { return Dispatch(c, r); });
    m_transport.setClosedHandler([this](int c) {
        Status(QStringLiteral("Disconnect"));
        m_conversations.erase(c);
        // The loops go with their connection, so PostAdvise no longer sends to it. erase() returns
        // the next element, which keeps the walk valid.
        for (auto it = m_adviseLoops.begin(); it != m_adviseLoops.end();)
            it = it->first == c ? m_adviseLoops.erase(it) : std::next(it);
    });
}

CDDEServer::~CDDEServer() {
    Shutdown();
    if (g_server == this)
        g_server = nullptr;
}

bool CDDEServer::Create(const QString& service, const QString& path) {
    // The same server may call Create again after a failed listen, as topics and items already
    // listed are not added twice.
    if (g_server && g_server != this) {
        m_nLastError = -1;
        return false;
    }
    g_server = this;
    m_strServiceName = service;
    AddTopic(&m_systemTopic);
    for (CDDEItem* i : {static_cast<CDDEItem*>(&m_itemTopics), static_cast<CDDEItem*>(&m_itemSysItems),
                        static_cast<CDDEItem*>(&m_itemTopicItemList), static_cast<CDDEItem*>(&m_itemFormats)})
        m_systemTopic.AddItem(i);
    QString error;
    int code = 0;
    if (!m_transport.listen(path.isEmpty() ? kv::serviceSocketPath(service) : path, &error, &code)) {
        Status(error);
        // A failure that brings no code is stored as 1, so it cannot be mistaken for no error.
        m_nLastError = code ? code : 1;
        return false;
    }
    // OnCreate runs with the socket already listening. Its result becomes Create's, but false does
    // not stop the server.
    m_bRunning = true;
    return OnCreate();
}

void CDDEServer::Shutdown() {
    // Makes a repeated call harmless, as when the destructor follows an explicit Shutdown or a
    // failed Create. Topics stay listed.
    if (!m_bRunning)
        return;
    m_transport.close();
    m_conversations.clear();
    m_adviseLoops.clear();
    m_bRunning = false;
}

CDDETopic* CDDEServer::FindTopic(const QString& name) const {
    for (CDDETopic* t : m_topics)
        if (t->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

bool CDDEServer::AddTopic(CDDETopic* topic) {
    if (std::find(m_topics.begin(), m_topics.end(), topic) == m_topics.end()) {
        m_topics.push_back(topic);
        topic->m_pServer = this;
        topic->AddItem(&m_itemTopicItemList);
        topic->AddItem(&m_itemFormats);
    }
    return true;
}

bool CDDEServer::Request(const QString& format, const QString& topic, const QString& item, QString& data) {
    CDDETopic* t = FindTopic(topic);
    return t && t->Request(format, item, data);
}

bool CDDEServer::Poke(const QString& format, const QString& topic, const QString& item, const QString& data) {
    CDDETopic* t = FindTopic(topic);
    return t && t->Poke(format, item, data);
}

bool CDDEServer::AdviseData(const QString&, int, const QString&, const QString&, const QString&) {
    // Data pushed by a client is refused unless a derived server overrides this.
    return false;
}

bool CDDEServer::Exec(const QString& topic, const QString& command) {
    CDDETopic* t = FindTopic(topic);
    return t && t->Exec(command);
}

bool CDDEServer::CanAdvise(const QString& format, const QString& topic, const QString& item) {
    CDDETopic* t = FindTopic(topic);
    return t && t->CanAdvise(format, item);
}

void CDDEServer::PostAdvise(CDDETopic* topic, CDDEItem* item, int exceptConversation) {
    // Must be built the same way as the key stored at AdviseStart. Topic "System" with item
    // "Topics" gives "system", a tab, "topics", whatever case the client used.
    const QString key = (topic->m_strName + QLatin1Char('\t') + item->m_strName).toLower();
    for (const auto& [conversation, loop] : m_adviseLoops) {
        if (loop != key || conversation == exceptConversation)
            continue;
        // The value is fetched anew for each matching connection; if the item refuses, that client
        // is sent nothing.
        QString data;
        if (item->Request(kDdeTextFormat, data))
            m_transport.send(conversation, QStringLiteral("ADVISE ") + topic->m_strName + QLatin1Char('\t') +
                                               item->m_strName + QLatin1Char('\t') + data);
    }
}

QString CDDEServer::Dispatch(int conversation, const kv::ServiceRequest& r) {
    using kv::ServiceVerb;
    switch (r.verb) {
    case ServiceVerb::Connect:
        if (!FindTopic(r.name))
            return QStringLiteral("NO");
        Status(QStringLiteral("Connect to %1").arg(r.name));
        // A second Connect on the same connection replaces its topic, but advise loops already
        // started remain.
        m_conversations[conversation] = r.name;
        return QStringLiteral("OK");
    case ServiceVerb::WildConnect: {
        QStringList pairs;
        // A name tests that one topic; an empty name lists them all. For a service S with topics
        // System and REFRESH the answer is "DATA " and S, System, S, REFRESH, separated by tabs.
        // Neither form opens a conversation.
        if (!r.name.isEmpty()) {
            if (!FindTopic(r.name)) {
                Status(QStringLiteral("Wild connect to %1 refused").arg(r.name));
                return QStringLiteral("NO");
            }
            pairs << m_strServiceName << r.name;
        } else {
            for (const CDDETopic* t : m_topics)
                pairs << m_strServiceName << t->m_strName;
        }
        return QStringLiteral("DATA ") + pairs.join(QLatin1Char('\t'));
    }
    // Only acknowledged here; the conversation is removed when the transport reports the
    // connection closed.
    case ServiceVerb::Disconnect:
        return QStringLiteral("OK");
    default:
        break;
    }
    const auto it = m_conversations.find(conversation);
    if (it == m_conversations.end())
        return QStringLiteral("ERR not connected");
    const QString topic = it->second;
    // Handled ahead of the refresh test, so a command sent to a refresh topic reaches Exec, which
    // CMyTopic accepts without reloading anything.
    if (r.verb == ServiceVerb::Execute) {
        Status(QStringLiteral("Exec"));
        if (Exec(topic, r.name))
            return QStringLiteral("ACK");
        Status(QStringLiteral("Exec failed"));
        return QStringLiteral("0");
    }
    // The refresh topics are compared exactly: "refresh" connects but refreshes nothing.
    if (topic == QLatin1String("REFRESH") || topic == QLatin1String("REFRESHWITS")) {
        // Whatever verb is left, even a plain Request, counts as a refresh. The "0" comes back
        // whether or not something was reloaded, so here it does not signal failure.
        OnRefreshTopic(topic, r.name);
        return QStringLiteral("0");
    }
    switch (r.verb) {
    case ServiceVerb::AdviseStart:
        if (CanAdvise(kDdeTextFormat, topic, r.name)) {
            // Not null, because CanAdvise has just found this topic; an override accepting topics
            // that FindTopic does not know would break that. Starting the same loop twice leaves
            // one entry in the set.
            CDDETopic* t = FindTopic(topic);
            m_adviseLoops.insert({conversation, (t->m_strName + QLatin1Char('\t') + r.name).toLower()});
            return QStringLiteral("OK");
        }
        Status(QStringLiteral("Can't advise on %1|%2").arg(topic, r.name));
        return QStringLiteral("0");
    case ServiceVerb::Request:
    case ServiceVerb::AdviseRequest: {
        Status(QStringLiteral("Request %1|%2").arg(topic, r.name));
        QString data;
        if (Request(kDdeTextFormat, topic, r.name, data))
            return QStringLiteral("DATA ") + data;
        Status(QStringLiteral("Request %1|%2 failed").arg(topic, r.name));
        return QStringLiteral("0");
    }
    case ServiceVerb::AdviseData:
        if (AdviseData(kDdeTextFormat, conversation, topic, r.name, r.data))
            return QStringLiteral("ACK");
        Status(QStringLiteral("AdviseData %1|%2 failed").arg(topic, r.name));
        return QStringLiteral("0");
    case ServiceVerb::Poke: {
        if (!Poke(kDdeTextFormat, topic, r.name, r.data)) {
            Status(QStringLiteral("Poke %1|%2 failed").arg(topic, r.name));
            return QStringLiteral("0");
        }
        // Poke reports only success, so the item is looked up again to notify the other clients.
        // An overridden Poke may accept a name that has no item; then nothing is sent.
        CDDETopic* t = FindTopic(topic);
        if (CDDEItem* item = t ? t->FindItem(r.name) : nullptr)
            PostAdvise(t, item, conversation);
        return QStringLiteral("ACK");
    }
    default:
        return QStringLiteral("0");
    }
}

// ---- the application's service --------------------------------------------------------

CMyServer::CMyServer() {
    m_refreshItem.m_strName = QStringLiteral("REFRESH");
    m_refreshWitsItem.m_strName = QStringLiteral("REFRESHWITS");
}

bool CMyServer::OnCreate() {
    // These names must equal the literals Dispatch compares exactly, or clients could connect
    // without causing a refresh.
    m_refreshTopic.m_strName = QStringLiteral("REFRESH");
    m_refreshWitsTopic.m_strName = QStringLiteral("REFRESHWITS");
    AddTopic(&m_refreshTopic);
    AddTopic(&m_refreshWitsTopic);
    return true;
}

void CMyServer::OnRefreshTopic(const QString& topic, const QString& item) {
    // A handler replaces the application calls altogether, so no application object is needed
    // then.
    if (m_fnRefresh) {
        m_fnRefresh(topic, item);
        return;
    }
    CKelvaneApp* app = theApp();
    if (!app)
        return;
    // The symbols item is special only under REFRESH; under REFRESHWITS the same text would be
    // passed on as a well.
    if (topic == QLatin1String("REFRESH") && item == QLatin1String(kv::kRefreshSymbolsItem))
        app->RefreshSymbols();
    else if (topic == QLatin1String("REFRESH"))
        app->RefreshWell(item);
    else
        app->RefreshWitsWell(item);
}
