// A session manager of the smallest kind, for the tests: it listens on a local socket, prints
// its address (what SESSION_MANAGER holds) on one line, registers every client that connects,
// prints "registered" for each, and otherwise does nothing until it is killed. Killing it is
// a session manager vanishing under its clients.
#include <X11/ICE/ICEconn.h>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <poll.h>

namespace {

std::vector<IceConn> connections;

Status registerClient(SmsConn connection, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(connection);
    const Status done = SmsRegisterClientReply(connection, id);
    std::free(id);
    std::puts("registered");
    std::fflush(stdout);
    return done;
}

void interactRequest(SmsConn, SmPointer, int) {}
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn, SmPointer) {}
void saveYourselfDone(SmsConn, SmPointer, Bool) {}
void closeConnection(SmsConn connection, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    SmsCleanUp(connection);
}
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}
void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void getProperties(SmsConn connection, SmPointer) {
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// Any client of this machine may connect: the socket is the test's own.
Bool anyHost(char*) {
    return True;
}

} // namespace

int main() {
    char error[256] = {};
    if (SmsInitialize("fusefield-test", "1", newClient, nullptr, anyHost, sizeof error, error) ==
        0) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (IceListenForConnections(&count, &listeners, sizeof error, error) == 0) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    // Only the local socket: a network address would name this machine's host name, which
    // may not resolve in a test's container.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], anyHost);
        char* address = IceGetListenConnectionString(listeners[i]);
        if (address != nullptr && std::strncmp(address, "local/", 6) == 0)
            local.push_back(listeners[i]);
        std::free(address);
    }
    if (local.empty()) {
        std::fputs("session manager: no local socket\n", stderr);
        return 1;
    }
    char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    std::puts(address);
    std::fflush(stdout);
    std::free(address);

    for (;;) {
        std::vector<pollfd> watched;
        for (const IceListenObj listener : local)
            watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        for (const IceConn connection : connections)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0)
            return 1;
        for (std::size_t i = 0; i < local.size(); ++i) {
            if ((watched[i].revents & POLLIN) == 0)
                continue;
            IceAcceptStatus status = IceAcceptSuccess;
            const IceConn connection = IceAcceptConnection(local[i], &status);
            if (connection == nullptr)
                continue;
            // The connection's set-up comes in as messages too.
            while (IceConnectionStatus(connection) == IceConnectPending &&
                   IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesIOError) {
            }
            if (IceConnectionStatus(connection) == IceConnectAccepted)
                connections.push_back(connection);
            else
                IceCloseConnection(connection);
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if ((watched[local.size() + i].revents & (POLLIN | POLLHUP)) == 0)
                continue;
            if (IceProcessMessages(connections[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(connections[i], False);
                IceCloseConnection(connections[i]);
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
                break; // the rest are looked at again in the next round
            }
        }
    }
}
