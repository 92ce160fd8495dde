// Arbitrary bytes from a game server, in arbitrary arrivals, through the receive buffer and the
// observer's sorting of messages into the tournament's report handlers, which write a real
// tournament's records into a folder in memory, and through the DAIDE text of the game's record
// and back.
//
// Input: a sequence of arrivals, each one length byte followed by that many bytes (the last
// arrival takes what is left).
#include "daide/message.h"
#include "daide/receivebuffer.h"
#include "daide/tokens.h"
#include "daide/tokentext.h"
#include "model/setup.h"
#include "runner/tournament/tournament.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// One tournament whose game never ends: the launch starts nothing, and the reports go straight
// to its handlers. It is begun afresh now and then, so its files stay small.
class FuzzedTournament
{
public:
    FuzzedTournament()
    {
        m_tournament.setProgramDirectory(m_memory.path());
        m_tournament.setLaunchSeam([] {});
        begin();
    }

    void handle(const QByteArray &message)
    {
        switch (classifyServerMessage(message)) {
        case ServerMessage::TurnReport:
            m_tournament.currentGame()->HandleNOW(message);
            break;
        case ServerMessage::CentreReport:
            m_tournament.currentGame()->HandleSCO(message);
            break;
        case ServerMessage::OrderResult:
            m_tournament.currentGame()->HandleORD(message);
            break;
        case ServerMessage::Summary:
            m_tournament.currentGame()->HandleSMR(message);
            break;
        // A refusal ends the try through the observer's signal, which this target does not drive.
        case ServerMessage::ObserverRefused:
        case ServerMessage::Representation:
        case ServerMessage::Map:
        case ServerMessage::Other:
            break;
        }
    }

    void afterInput()
    {
        if (++m_inputs % 500 != 0)
            return;
        m_tournament.abandon();
        QDir(m_tournament.outputFolder()).removeRecursively();
        begin();
    }

private:
    void begin()
    {
        TournamentSetup setUp;
        setUp.general.sName = QStringLiteral("Fuzz");
        setUp.general.sIP = QStringLiteral("127.0.0.1");
        setUp.general.sPort = QStringLiteral("1");
        setUp.general.iRounds = 1;
        setUp.general.bLogCenters = true;
        setUp.general.bLogMoves = true;
        setUp.firstBotId = QStringLiteral("1");
        m_tournament.Run(setUp);
        if (!m_tournament.running())
            std::abort();
    }

    // Shared memory where the system offers it, so the records never touch a disk.
    QTemporaryDir m_memory{QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/rokal-fuzz-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/rokal-fuzz-XXXXXX")};
    Setup m_setup;
    QTcpSocket m_socket;
    Tournament m_tournament{m_setup, m_socket};
    unsigned m_inputs = 0;
};

FuzzedTournament *tournament = nullptr;

// A message's text, as the game's record keeps it, is one line and gives the message back: the
// same bytes, but for a diplomacy message's pad byte, which the text does not keep.
void checkText(const QByteArray &message)
{
    const QByteArray text = messageText(message);
    if (text.contains('\n') || text.contains('\r'))
        std::abort();
    const std::optional<QByteArray> back = messageFromText(text);
    if (!back || back->mid(daide::HeaderSize) != message.mid(daide::HeaderSize) ||
        back->at(daide::TypeOffset) != message.at(daide::TypeOffset))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    static FuzzedTournament fuzzed;
    tournament = &fuzzed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ReceiveBuffer buffer;
    qsizetype received = 0;
    qsizetype taken = 0;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const QByteArray arrival(reinterpret_cast<const char *>(data + at + 1),
                                 static_cast<qsizetype>(length));
        at += 1 + length;
        buffer.append(arrival);
        received += arrival.size();
        while (const std::optional<QByteArray> message = buffer.takeMessage()) {
            // A message is its header and exactly the body length the header gives.
            const auto body =
                (static_cast<quint8>(message->at(2)) << 8) | static_cast<quint8>(message->at(3));
            if (message->size() != daide::HeaderSize + body)
                std::abort();
            taken += message->size();
            checkText(*message);
            tournament->handle(*message);
        }
    }
    // Every byte received is either in a message taken or still waiting.
    if (taken + buffer.size() != received)
        std::abort();
    tournament->afterInput();
    return 0;
}
