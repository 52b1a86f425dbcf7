/*
 * Wraps one platform UDP socket for the engine. Open stores the owner and its message, then
 * CreateSocket binds the socket and hooks its readiness. Each readiness is sent to this object as
 * UM_SOCKET, which WndProc routes to OnUMSocket; that forwards it to the owner as notifyMsg_, with
 * wParam 1 and this as lParam, and the owner then calls Recv.
 */
#include "protocol/cudpsocket.h"

#include "host/debug.h"
#include "host/utility.h"
#include "protocol/udpdefs.h"

CUDPSocket::CUDPSocket() = default;

CUDPSocket::~CUDPSocket() { Close(); }

bool CUDPSocket::Open(plat::MessageTarget* notifyWnd, uint32_t notifyMsg) {
    started_ = true;
    notifyWnd_ = notifyWnd;
    notifyMsg_ = notifyMsg;
    return CreateSocket();
}

bool CUDPSocket::CreateSocket() {
    // Closing first lets CreateSocket be called again to replace a socket that is already bound.
    Close();
    socket_ = plat::CreateUdpSocket();
    if (!socket_) return false;
    // An empty LocalIP binds to address 0, that is, any local address.
    const uint32_t ip = LocalIP.empty() ? 0u : plat::ParseIPv4(LocalIP);
    if (!socket_->open(ip, LocalPort)) {
        Close();
        return false;
    }
    // Reads back what was actually bound, so a LocalPort of 0 becomes the port the system chose.
    LocalIP = plat::IpToText(socket_->localIp());
    LocalPort = socket_->localPort();
    // Each waiting datagram becomes one notice, handled at once so that the
    // engine has read the datagram before the next notice is due.
    socket_->onReadyRead = [this] {
        if (socket_) plat::SendMessage(this, UM_SOCKET, static_cast<plat::WPARAM>(socket_->handle()), FD_READ);
    };
    DebugPrint("WSAAsyncSelect() OK");
    return true;
}

void CUDPSocket::Close() {
    if (!socket_) return;
    // The callback is cleared before closing, so no notice can refer to a socket that is being
    // torn down.
    socket_->onReadyRead = nullptr;
    socket_->close();
    socket_.reset();
}

intptr_t CUDPSocket::SocketHandle() const { return socket_ ? socket_->handle() : -1; }

bool CUDPSocket::SendTo(const uint8_t* data, int len, uint16_t port, const std::string& address) {
    if (!socket_ || len < 0) return false;
    return socket_->sendTo(data, static_cast<size_t>(len), plat::ParseIPv4(address), port);
}

int CUDPSocket::Recv(uint8_t* buf, int size, uint16_t& fromPort, std::string& fromAddress) {
    if (!socket_) return 0;
    int count = -1;
    try {
        uint32_t ip = 0;
        uint16_t port = 0;
        // A size of zero or less is passed on as zero bytes of room.
        count = socket_->recv(buf, size > 0 ? static_cast<size_t>(size) : 0, ip, port);
        if (count >= 0) {
            fromAddress = plat::IpToText(ip);
            fromPort = port;
        }
    } catch (...) {
        // An exception leaves count at -1, which is the error result.
        DebugPrint("CUDPSocket::Recv() exception");
    }
    return count;
}

plat::LRESULT CUDPSocket::WndProc(plat::Message& msg) {
    if (msg.id == UM_SOCKET) OnUMSocket(msg.wParam, msg.lParam);
    DebugPrint("CUDPSocket::WndProc()aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa %d, %d, %d, %d",
               static_cast<int>(UM_SOCKET), static_cast<int>(msg.id), static_cast<int>(msg.wParam),
               static_cast<int>(msg.lParam));
    return DefWndProc(msg);
}

void CUDPSocket::OnUMSocket(plat::WPARAM socket, plat::LPARAM event) {
    DebugPrint("CUDPSocket::OnUMSocket(%s) %x %x", MacToText(AdapterMac.data()).c_str(),
               static_cast<unsigned>(socket), static_cast<unsigned>(event));
    // A notice that carries another handle is dropped, for example one queued for a socket that
    // has since been replaced.
    if (!socket_ || static_cast<intptr_t>(socket) != socket_->handle()) {
        DebugPrint("  socket doesn't match");
        return;
    }
    // Only the low 16 bits hold the event. TFormUDP::WndProc checks wParam 1 and this pointer
    // before it reads.
    if ((event & 0xFFFF) == FD_READ) plat::SendMessage(notifyWnd_, notifyMsg_, 1, reinterpret_cast<plat::LPARAM>(this));
}
