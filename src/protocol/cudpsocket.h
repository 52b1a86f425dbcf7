#pragma once
// One UDP socket of the engine, bound to one local address of the PC with
// broadcast allowed. Readiness of the socket becomes a synchronous message
// to its owner (the engine), one per waiting datagram; the owner then reads
// that datagram with Recv. Knows nothing of the packet format.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net.h"
#include "platform/platform.h"
#include "protocol/packet.h"

class CUDPSocket : public plat::MessageTarget {
public:
    CUDPSocket();
    ~CUDPSocket() override;

    // Remembers whom to tell about arriving data and opens the socket.
    // AdapterMac, LocalIP, LocalNetmask and LocalPort are set before.
    bool Open(plat::MessageTarget* notifyWnd, uint32_t notifyMsg);
    // Creates and binds the socket; on success LocalIP and LocalPort hold
    // what was actually bound.
    bool CreateSocket();
    // Harmless when already closed.
    void Close();
    // False when closed or when the system refuses the datagram.
    bool SendTo(const uint8_t* data, int len, uint16_t port, const std::string& address);
    // One datagram: its byte count, 0 when closed, -1 on error.
    int Recv(uint8_t* buf, int size, uint16_t& fromPort, std::string& fromAddress);

    plat::LRESULT WndProc(plat::Message& msg) override;
    void OnUMSocket(plat::WPARAM socket, plat::LPARAM event);

    bool IsOpen() const { return socket_ != nullptr; }
    // The socket's handle; -1 when closed.
    intptr_t SocketHandle() const;

    klv::Mac AdapterMac{};
    std::string LocalIP;       // empty: any address
    std::string LocalNetmask;
    uint16_t LocalPort = 0;

private:
    bool started_ = false;
    std::unique_ptr<plat::UdpSocket> socket_;
    plat::MessageTarget* notifyWnd_ = nullptr;
    uint32_t notifyMsg_ = 0;
};
