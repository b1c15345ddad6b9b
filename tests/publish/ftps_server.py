#!/usr/bin/python3
# An FTP server with explicit TLS on 127.0.0.1 for the publishing tests: one user with a password
# whose home is the given folder; plain FTP logins refused. Prints "ready" once it listens.
# ftps_server.py PORT HOME USER PASSWORD CERTFILE KEYFILE [QUOTA_BYTES]
import os
import sys

from OpenSSL import SSL
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_FTPHandler
from pyftpdlib.servers import FTPServer

port, home, user, password, certfile, keyfile = sys.argv[1:7]
quota = int(sys.argv[7]) if len(sys.argv) > 7 else None


def used(folder):
    return sum(os.path.getsize(os.path.join(root, name))
               for root, _, names in os.walk(folder) for name in names)


class Handler(TLS_FTPHandler):
    certfile = None
    keyfile = None
    tls_control_required = True
    tls_data_required = True

    def ftp_STOR(self, file, mode="w"):
        # A full account as shared hostings answer it.
        if quota is not None and used(home) >= quota:
            self.respond("552 Disk quota exceeded.")
            return
        return super().ftp_STOR(file, mode)


# pyftpdlib's data connections break under TLS 1.3 session reuse, which clients (and
# vsftpd's require_ssl_reuse) rely on: the test server speaks TLS 1.2.
context = SSL.Context(SSL.TLSv1_2_METHOD)
context.set_options(SSL.OP_NO_TLSv1_3)
context.use_certificate_chain_file(certfile)
context.use_privatekey_file(keyfile)
context.set_session_id(b"rachowniki-test")
Handler.ssl_context = context
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.passive_ports = None
Handler.banner = "test"
server = FTPServer(("127.0.0.1", int(port)), Handler)
print("ready", flush=True)
server.serve_forever()
