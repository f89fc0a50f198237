"""Calls one operation through zeep as a caller of a service that needs HTTP
Basic credentials: argv[1] the WSDL (a URL, loaded with the same credentials,
or a local file), argv[2] the operation, argv[3] its arguments as a JSON
array. The credentials come from the environment, never the command line:
QK_CALLER and QK_PASSWORD (none when unset); QK_CAFILE is the certificate to
trust for https.

Prints one line: Codigo TAB Mensagem; or "HTTP" TAB the status when the
service refused the call (or the WSDL); or "FAULT" TAB the fault's message.
"""
import json
import os
import sys

import requests
import zeep
import zeep.exceptions
import zeep.helpers
import zeep.transports


def main():
    wsdl, operation, args = sys.argv[1:]
    session = requests.Session()
    if "QK_CAFILE" in os.environ:
        # requests lets REQUESTS_CA_BUNDLE win over session.verify.
        os.environ["REQUESTS_CA_BUNDLE"] = os.environ["QK_CAFILE"]
        session.verify = os.environ["QK_CAFILE"]
    if "QK_CALLER" in os.environ:
        session.auth = requests.auth.HTTPBasicAuth(
            os.environ["QK_CALLER"], os.environ.get("QK_PASSWORD", ""))
    try:
        client = zeep.Client(wsdl, transport=zeep.transports.Transport(session=session))
        answer = getattr(client.service, operation)(*json.loads(args))
    except requests.HTTPError as error:
        print(f"HTTP\t{error.response.status_code}")
        return
    except zeep.exceptions.TransportError as error:
        print(f"HTTP\t{error.status_code}")
        return
    except zeep.exceptions.Fault as fault:
        print(f"FAULT\t{fault.message}")
        return
    answer = zeep.helpers.serialize_object(answer, dict)
    status = answer.get("StatusRetorno") or answer.get("Requisicao") or answer
    print(f"{status['Codigo']}\t{status['Mensagem']}")


if __name__ == "__main__":
    main()
