-- wrk script: a SOAP call answered by a fault (a SOAPAction that names no
-- port type), the cheapest full round trip through `serve`'s router.
wrk.method = "POST"
wrk.path = "/soap/QK_Marca"
wrk.headers["Content-Type"] = "text/xml; charset=utf-8"
wrk.headers["SOAPAction"] = '"urn:uQKNadaIntf-QK_Nada#Pesquisar"'
wrk.body = [[<?xml version="1.0" encoding="UTF-8"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><ns1:Pesquisar xmlns:ns1="urn:uQKMarcaIntf-QK_Marca"><Codigo_Marca>1</Codigo_Marca></ns1:Pesquisar></SOAP-ENV:Body></SOAP-ENV:Envelope>]]
