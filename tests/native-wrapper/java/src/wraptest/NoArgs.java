package wraptest;

// Only a main without parameters: reachable in process only.
public class NoArgs {
    public static void main() {
        System.out.println("no-arg main ran");
    }
}
