#!/usr/bin/env python3
"""Wayland client of the end-to-end tests, speaking the wire protocol itself
(nothing to install beside the compositor).

  wlprobe.py window RRGGBB   a plain window of one colour, sized as the
                             compositor asks; prints "shown W H" once drawn,
                             then "key CODE pressed|released" and "motion"
                             for the input it gets, until killed or closed
  wlprobe.py pointer         a virtual pointer; prints "added" once the
                             compositor has it, and stays (the seat keeps a
                             pointer, which "swaymsg seat - cursor ..."
                             moves) until killed
  wlprobe.py key CODE        presses and releases the key of evdev code
                             CODE through KWin's fake input (allowed by
                             KWIN_WAYLAND_NO_PERMISSION_CHECKS=1); prints
                             "typed" once KWin has both and ends

Requests go out as (object, opcode, arguments) packed by `send`; events come
back through `dispatch`, which hands each one to the handler registered for
its object. File descriptors travel beside the bytes (SCM_RIGHTS).
"""
import array
import mmap
import os
import socket
import struct
import sys

WL_SHM_FORMAT_XRGB8888 = 1


def pack_string(text):
    data = text.encode() + b'\0'
    return struct.pack('<I', len(data)) + data + b'\0' * (-len(data) % 4)


def unpack_string(body):
    size, = struct.unpack_from('<I', body)
    return body[4:4 + size - 1].decode(), body[4 + (size + 3) // 4 * 4:]


class Connection:
    def __init__(self):
        path = os.path.join(os.environ['XDG_RUNTIME_DIR'], os.environ['WAYLAND_DISPLAY'])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.handlers = {1: self.display_event}
        self.next_id = 2
        self.received = b''
        self.globals = {}  # interface -> (name, version)

    def new_id(self, handler=None):
        object_id = self.next_id
        self.next_id += 1
        self.handlers[object_id] = handler or (lambda opcode, body: None)
        return object_id

    def send(self, object_id, opcode, payload=b'', fd=None):
        message = struct.pack('<IHH', object_id, opcode, 8 + len(payload)) + payload
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array('i', [fd]))] if fd is not None else []
        self.sock.sendmsg([message], ancillary)

    def display_event(self, opcode, body):
        if opcode == 0:  # error: object, code, message
            _, code = struct.unpack_from('<II', body)
            sys.exit('protocol error %d: %s' % (code, unpack_string(body[8:])[0]))

    def dispatch(self):
        data, ancillary, _, _ = self.sock.recvmsg(65536, socket.CMSG_SPACE(16 * 4))
        if not data:
            sys.exit(0)  # the compositor went away
        for _, _, fds in ancillary:  # keymaps: not needed, raw codes are printed
            for fd in array.array('i', fds[:len(fds) - len(fds) % 4]):
                os.close(fd)
        self.received += data
        while len(self.received) >= 8:
            object_id, opcode, size = struct.unpack_from('<IHH', self.received)
            if len(self.received) < size:
                break
            body, self.received = self.received[8:size], self.received[size:]
            self.handlers.get(object_id, lambda o, b: None)(opcode, body)

    def roundtrip(self):
        done = []
        self.send(1, 0, struct.pack('<I', self.new_id(lambda o, b: done.append(1))))
        while not done:
            self.dispatch()

    def bind_globals(self):
        def registry_event(opcode, body):
            if opcode == 0:
                name, = struct.unpack_from('<I', body)
                interface, rest = unpack_string(body[4:])
                self.globals.setdefault(interface, (name, struct.unpack_from('<I', rest)[0]))
        self.registry = self.new_id(registry_event)
        self.send(1, 1, struct.pack('<I', self.registry))
        self.roundtrip()

    def bind(self, interface, version, handler=None):
        name, offered = self.globals[interface]
        object_id = self.new_id(handler)
        self.send(self.registry, 0, struct.pack('<I', name) + pack_string(interface) +
                  struct.pack('<II', min(version, offered), object_id))
        return object_id


def say(text):
    print(text, flush=True)


class Window:
    """An xdg toplevel filled with one colour, redrawn at each configured size."""

    def __init__(self, wl, colour):
        self.wl, self.colour = wl, colour
        self.size, self.pending, self.buffer = (640, 360), None, None
        self.compositor = wl.bind('wl_compositor', 4)
        self.shm = wl.bind('wl_shm', 1)
        self.wm_base = wl.bind('xdg_wm_base', 1, self.wm_base_event)
        self.seat = wl.bind('wl_seat', 5, self.seat_event)
        self.keyboard = self.pointer = None
        self.surface = wl.new_id()
        wl.send(self.compositor, 0, struct.pack('<I', self.surface))
        self.xdg_surface = wl.new_id(self.xdg_surface_event)
        wl.send(self.wm_base, 2, struct.pack('<II', self.xdg_surface, self.surface))
        self.toplevel = wl.new_id(self.toplevel_event)
        wl.send(self.xdg_surface, 1, struct.pack('<I', self.toplevel))
        wl.send(self.toplevel, 2, pack_string('wlprobe'))  # set_title
        wl.send(self.surface, 6)  # commit: asks for the first configure

    def wm_base_event(self, opcode, body):
        if opcode == 0:  # ping
            self.wl.send(self.wm_base, 3, body)

    def toplevel_event(self, opcode, body):
        if opcode == 0:  # configure: width, height, states
            width, height = struct.unpack_from('<ii', body)
            if width > 0 and height > 0:
                self.pending = (width, height)
        elif opcode == 1:  # close
            sys.exit(0)

    def xdg_surface_event(self, opcode, body):
        if opcode == 0:  # configure: ack, then draw at the size asked for
            self.wl.send(self.xdg_surface, 4, body)
            if self.pending and self.pending != self.size or self.buffer is None:
                self.size = self.pending or self.size
                self.draw()
                say('shown %d %d' % self.size)

    def draw(self):
        width, height = self.size
        stride, size = width * 4, width * height * 4
        fd = os.memfd_create('wlprobe')
        os.ftruncate(fd, size)
        with mmap.mmap(fd, size) as pixels:
            pixels.write(struct.pack('<I', 0xff000000 | self.colour) * (width * height))
        pool = self.wl.new_id()
        self.wl.send(self.shm, 0, struct.pack('<Ii', pool, size), fd)
        os.close(fd)
        self.buffer = self.wl.new_id()
        self.wl.send(pool, 0, struct.pack('<IiiiiI', self.buffer, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888))
        self.wl.send(pool, 1)  # destroy: the buffer keeps the memory
        self.wl.send(self.surface, 1, struct.pack('<Iii', self.buffer, 0, 0))
        self.wl.send(self.surface, 2, struct.pack('<iiii', 0, 0, width, height))
        self.wl.send(self.surface, 6)

    # The seat's keyboard and pointer come and go with the devices (a
    # virtual keyboard exists only while wtype runs).
    def seat_event(self, opcode, body):
        if opcode != 0:
            return
        capabilities, = struct.unpack_from('<I', body)
        if capabilities & 2 and self.keyboard is None:
            self.keyboard = self.wl.new_id(self.keyboard_event)
            self.wl.send(self.seat, 1, struct.pack('<I', self.keyboard))
        elif not capabilities & 2 and self.keyboard is not None:
            self.wl.send(self.keyboard, 0)  # release
            self.keyboard = None
        if capabilities & 1 and self.pointer is None:
            self.pointer = self.wl.new_id(self.pointer_event)
            self.wl.send(self.seat, 0, struct.pack('<I', self.pointer))
        elif not capabilities & 1 and self.pointer is not None:
            self.wl.send(self.pointer, 1)  # release
            self.pointer = None

    def keyboard_event(self, opcode, body):
        if opcode == 3:  # key: serial, time, key, state
            _, _, key, state = struct.unpack_from('<IIII', body)
            say('key %d %s' % (key, 'pressed' if state else 'released'))

    def pointer_event(self, opcode, body):
        if opcode == 2:
            say('motion')


def virtual_pointer(wl):
    manager = wl.bind('zwlr_virtual_pointer_manager_v1', 1)
    wl.send(manager, 0, struct.pack('<II', 0, wl.new_id()))  # on the default seat
    wl.roundtrip()
    say('added')


def fake_key(wl, code):
    fake_input = wl.bind('org_kde_kwin_fake_input', 4)
    wl.send(fake_input, 0, pack_string('wlprobe') + pack_string('end-to-end tests'))  # authenticate
    for state in (1, 0):
        wl.send(fake_input, 10, struct.pack('<II', code, state))  # keyboard_key
    wl.roundtrip()
    say('typed')


def main():
    wl = Connection()
    wl.bind_globals()
    if sys.argv[1] == 'window':
        Window(wl, int(sys.argv[2], 16))
    elif sys.argv[1] == 'pointer':
        virtual_pointer(wl)
    elif sys.argv[1] == 'key':
        fake_key(wl, int(sys.argv[2]))
        return
    else:
        sys.exit(__doc__)
    while True:
        wl.dispatch()


if __name__ == '__main__':
    main()
