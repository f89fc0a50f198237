// Runs a list of steps through JAX-WS stubs that wsimport generates from the
// service's document/literal WSDL, all in one JVM: args[0] service URL,
// args[1] the steps file, args[2] a folder for the generated stubs.
//
// Steps and output as tests/clients/node_calls.js describes them. The raw
// answer is the SOAP message as the client received it, written back by a
// handler on the port.
import java.io.ByteArrayOutputStream;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import javax.jws.WebMethod;
import javax.jws.WebService;
import javax.xml.bind.annotation.XmlElement;
import javax.xml.bind.annotation.XmlType;
import javax.xml.datatype.DatatypeFactory;
import javax.xml.datatype.XMLGregorianCalendar;
import javax.xml.namespace.QName;
import javax.xml.ws.BindingProvider;
import javax.xml.ws.Service;
import javax.xml.ws.handler.Handler;
import javax.xml.ws.handler.MessageContext;
import javax.xml.ws.handler.soap.SOAPHandler;
import javax.xml.ws.handler.soap.SOAPMessageContext;
import javax.xml.ws.soap.SOAPFaultException;

public class JaxWsCalls {
  static PrintStream out;

  public static void main(String[] args) throws Throwable {
    out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
    String base = args[0];
    List<String> steps = Files.readAllLines(Paths.get(args[1]), StandardCharsets.UTF_8);
    Path stubs = Paths.get(args[2]);
    Files.createDirectories(stubs);

    // One wsimport per port type, in this JVM; its messages go to stderr.
    Set<String> portTypes = new LinkedHashSet<>();
    for (String step : steps) {
      String[] f = step.split("\t", -1);
      if (f[0].equals("call")) portTypes.add(f[1]);
    }
    PrintStream stdout = System.out;
    System.setOut(System.err);
    for (String pt : portTypes) {
      int rc = com.sun.tools.ws.WsImport.doMain(new String[] {
          "-quiet", "-p", pkg(pt), "-d", stubs.toString(), base + "/wsdl/" + pt + "?style=document"});
      if (rc != 0) throw new IllegalStateException("wsimport " + pt + " failed");
    }
    System.setOut(stdout);

    ClassLoader loader = new URLClassLoader(new URL[] {stubs.toUri().toURL()},
                                            JaxWsCalls.class.getClassLoader());
    Map<String, Object> ports = new HashMap<>();
    String[] raw = new String[1];
    for (String step : steps) {
      if (step.isEmpty()) continue;
      String[] f = step.split("\t", -1);
      if (f[0].equals("run")) {
        Process p = new ProcessBuilder(Arrays.asList(f).subList(1, f.length))
                        .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                        .redirectError(ProcessBuilder.Redirect.INHERIT)
                        .start();
        if (p.waitFor() != 0) throw new IllegalStateException("failed: " + step);
        continue;
      }
      String pt = f[1];
      String operation = f[2];
      out.println("CALL " + pt + " " + operation);
      raw[0] = null;
      try {
        Object port = ports.get(pt);
        if (port == null) {
          port = newPort(loader, pt, raw);
          ports.put(pt, port);
        }
        Map<String, String> values = new HashMap<>();
        for (int i = 3; i < f.length; i++) {
          int eq = f[i].indexOf('=');
          values.put(f[i].substring(0, eq), f[i].substring(eq + 1));
        }
        Object answer = call(port, operation, values);
        out.println("RAW " + json(raw[0]));
        flatten("", answer);
      } catch (SOAPFaultException fault) {
        if (raw[0] != null) out.println("RAW " + json(raw[0]));
        out.println("FAULT\t" + fault.getFault().getFaultString());
      } catch (Exception e) {
        Throwable cause = e instanceof InvocationTargetException ? e.getCause() : e;
        if (cause instanceof SOAPFaultException) {
          if (raw[0] != null) out.println("RAW " + json(raw[0]));
          out.println("FAULT\t" + ((SOAPFaultException) cause).getFault().getFaultString());
        } else {
          out.println("ERROR\t" + String.valueOf(cause).replaceAll("\\s+", " "));
        }
      }
      out.println("END");
    }
  }

  static String pkg(String portType) {
    return "qkclient." + portType.toLowerCase();
  }

  // The port of the generated service class, with a handler that keeps the
  // last answer received.
  static Object newPort(ClassLoader loader, String pt, String[] raw) throws Exception {
    String simple = pt.replace("_", "") + "service";
    Class<?> serviceClass = Class.forName(pkg(pt) + "." + simple, true, loader);
    Service service = (Service) serviceClass.getConstructor().newInstance();
    Object port = null;
    for (Method m : serviceClass.getMethods())
      if (m.getParameterCount() == 0 && m.getReturnType().isAnnotationPresent(WebService.class))
        port = m.invoke(service);
    BindingProvider bp = (BindingProvider) port;
    @SuppressWarnings("rawtypes")
    List<Handler> chain = bp.getBinding().getHandlerChain();
    chain.add(new SOAPHandler<SOAPMessageContext>() {
      public boolean handleMessage(SOAPMessageContext c) {
        keep(c);
        return true;
      }
      public boolean handleFault(SOAPMessageContext c) {
        keep(c);
        return true;
      }
      void keep(SOAPMessageContext c) {
        if ((Boolean) c.get(MessageContext.MESSAGE_OUTBOUND_PROPERTY)) return;
        try {
          ByteArrayOutputStream b = new ByteArrayOutputStream();
          c.getMessage().writeTo(b);
          raw[0] = b.toString("UTF-8");
        } catch (Exception e) {
          raw[0] = "unreadable: " + e;
        }
      }
      public void close(MessageContext c) {}
      public Set<QName> getHeaders() {
        return null;
      }
    });
    bp.getBinding().setHandlerChain(chain);
    return port;
  }

  // Calls `operation` with the parameters named in `values` (text, converted
  // to each member's type of the operation's request class); its answer.
  static Object call(Object port, String operation, Map<String, String> values) throws Exception {
    Method method = null;
    for (Class<?> i : port.getClass().getInterfaces())
      for (Method m : i.getMethods()) {
        WebMethod wm = m.getAnnotation(WebMethod.class);
        if (wm != null && wm.operationName().equals(operation)) method = m;
      }
    if (method == null) throw new IllegalArgumentException("no operation " + operation);
    Object request = method.getParameterTypes()[0].getConstructor().newInstance();
    for (Field field : request.getClass().getDeclaredFields()) {
      if (Modifier.isStatic(field.getModifiers())) continue;
      field.setAccessible(true);
      field.set(request, convert(field.getType(), values.get(elementName(field))));
    }
    return method.invoke(port, request);
  }

  static String elementName(Field field) {
    XmlElement xe = field.getAnnotation(XmlElement.class);
    return xe != null && !xe.name().equals("##default") ? xe.name() : field.getName();
  }

  static Object convert(Class<?> type, String text) throws Exception {
    if (text == null) return type.isPrimitive() ? convert(type, "0") : null;
    if (type == int.class || type == Integer.class) return Integer.valueOf(text);
    if (type == double.class || type == Double.class) return Double.valueOf(text);
    if (type == boolean.class || type == Boolean.class) return Boolean.valueOf(text);
    if (type == String.class) return text;
    if (type == XMLGregorianCalendar.class)
      return DatatypeFactory.newInstance().newXMLGregorianCalendar(text);
    if (type.isEnum()) return type.getMethod("fromValue", String.class).invoke(null, text);
    throw new IllegalArgumentException("no conversion to " + type);
  }

  // Prints the leaves of a value the stubs hold: members of generated classes
  // by their element names, lists by index.
  static void flatten(String path, Object v) throws Exception {
    if (v == null) return;
    if (v instanceof List) {
      List<?> list = (List<?>) v;
      for (int i = 0; i < list.size(); i++) flatten(path + "[" + i + "]", list.get(i));
    } else if (v.getClass().isEnum()) {
      out.println("VAL " + path + "\t" + json((String) v.getClass().getMethod("value").invoke(v)));
    } else if (v instanceof XMLGregorianCalendar) {
      out.println("VAL " + path + "\t" + json(((XMLGregorianCalendar) v).toXMLFormat()));
    } else if (v instanceof String) {
      out.println("VAL " + path + "\t" + json((String) v));
    } else if (v instanceof Number || v instanceof Boolean) {
      out.println("VAL " + path + "\t" + v);
    } else if (v.getClass().isAnnotationPresent(XmlType.class)) {
      for (Field field : v.getClass().getDeclaredFields()) {
        if (Modifier.isStatic(field.getModifiers())) continue;
        field.setAccessible(true);
        flatten((path.isEmpty() ? "" : path + ".") + elementName(field), field.get(v));
      }
    } else {
      throw new IllegalStateException("cannot print " + v.getClass());
    }
  }

  static String json(String s) {
    if (s == null) return "null";
    StringBuilder b = new StringBuilder("\"");
    for (char c : s.toCharArray()) {
      if (c == '"' || c == '\\') b.append('\\').append(c);
      else if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
      else b.append(c);
    }
    return b.append('"').toString();
  }
}
